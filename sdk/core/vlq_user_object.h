#pragma once
// The registered user of the maker's apps: name, e-mail and the social
// network's access tokens by social-network application ID.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/keyed_archive.h"

namespace mugzap {

class VLQUserObject {
public:
    VLQUserObject() = default;
    static VLQUserObject initWithFullName(std::string fullName, std::string email);
    static VLQUserObject initWithFacebookToken(std::string token, std::string appID);

    std::string fullName;
    std::string email;
    std::map<std::string, std::string> facebookTokens;

    // The keyed archive under the keys "fullName", "email", "facebookTokens".
    ArchiveBytes encode() const;
    // None when the bytes are not an archive of a user.
    static std::optional<VLQUserObject> decode(const ArchiveBytes& data);

    friend bool operator==(const VLQUserObject&, const VLQUserObject&) = default;
};

}  // namespace mugzap
