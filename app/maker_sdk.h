#pragma once
// The application's view of the maker SDK: start-up with the app's ID and
// secret, the push token, and the social-network token shared with the
// maker's other apps.

#include <functional>
#include <optional>
#include <string>

#include "app/app_delegate.h"

namespace mugzap {

class VLQSdk;

inline constexpr const char* kMakerSdkAppID = "Mugzap";
inline constexpr const char* kMakerSdkAppSecret = "3f9a1c7e5b2d4086a1e9c3b7d5f20a64";

class MakerSdk : public PushTokenRegistrar {
public:
    explicit MakerSdk(VLQSdk& sdk) : sdk_(sdk) {}

    // Handler on the main thread once the start-up request has completed, with or without error.
    void start(std::function<void()> done);
    bool isInitialized() const override;
    void registerForPushNotificationsWithToken(const std::string& token, int atTime,
                                               std::function<void(std::optional<Error>)> completion) override;
    // The token a sister app registered; none when there is none.
    std::optional<std::string> sharedFacebookToken() const;
    // Hands a fresh social-network token to the maker's backend (and the shared identity).
    void registerFacebookToken(const std::string& token, std::function<void(std::optional<Error>)> completion = {});

private:
    VLQSdk& sdk_;
};

}  // namespace mugzap
