#pragma once
// The user of the maker's apps: registration by e-mail or by a social-network
// access token, and the record kept in the shared identity, where a token
// one app registered is found by the others.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/error.h"
#include "sdk/core/vlq_context.h"
#include "sdk/core/vlq_user_object.h"

namespace mugzap {

class VLQPrivate;

class VLQUser {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    VLQUser(VLQContext& context, VLQPrivate& priv) : context_(context), private_(priv) {}

    // The full name is kept in the record but not sent.
    void registerUser(const std::string& fullName, const std::string& email, Completion completionHandler);
    void registerFacebookToken(const std::string& token, const std::string& appID, Completion completionHandler);
    // With the maker's own social-network application ID.
    void registerVelqorFacebookToken(const std::string& token, Completion completionHandler);
    bool isRegistered() const;
    std::optional<VLQUserObject> userInfo() const;
    // The token stored under the maker's social-network application ID; none when absent.
    std::optional<std::string> velqorFacebookToken() const;

private:
    void send(const std::string& resource, const nlohmann::json& parameters, VLQUserObject onSuccess,
              Completion completion);

    VLQContext& context_;
    VLQPrivate& private_;
};

}  // namespace mugzap
