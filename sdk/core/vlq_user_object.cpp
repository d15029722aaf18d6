/*
 * Builds, archives and restores the user record that is kept in the shared pasteboard.
 */
#include "sdk/core/vlq_user_object.h"

namespace mugzap {

VLQUserObject VLQUserObject::initWithFullName(std::string fullName, std::string email) {
    VLQUserObject user;
    user.fullName = std::move(fullName);
    user.email = std::move(email);
    return user;
}

VLQUserObject VLQUserObject::initWithFacebookToken(std::string token, std::string appID) {
    VLQUserObject user;
    // A one-entry map; the name and e-mail stay empty.
    user.facebookTokens.emplace(std::move(appID), std::move(token));
    return user;
}

ArchiveBytes VLQUserObject::encode() const {
    // The token map becomes a JSON object keyed by application ID.
    return archivedDataWithRootObject({{"fullName", fullName}, {"email", email}, {"facebookTokens", facebookTokens}});
}

std::optional<VLQUserObject> VLQUserObject::decode(const ArchiveBytes& data) {
    const auto root = unarchiveObjectWithData(data);
    // A failed unarchive, or a root that is not an object, gives none.
    if (!root || !root->is_object()) return std::nullopt;
    VLQUserObject user;
    // Keys that are missing or of another type read as empty, as a keyed archive reads them.
    if (auto it = root->find("fullName"); it != root->end() && it->is_string()) user.fullName = *it;
    if (auto it = root->find("email"); it != root->end() && it->is_string()) user.email = *it;
    if (auto it = root->find("facebookTokens"); it != root->end() && it->is_object())
        for (const auto& [appID, token] : it->items())
            if (token.is_string()) user.facebookTokens[appID] = token.get<std::string>();
    return user;
}

}  // namespace mugzap
