#pragma once
// The two credential pairs of OAuth 1.0a: the application's consumer, and a
// token (a request token during authorisation, the user's access token after).

#include <optional>
#include <string>

namespace mugzap {

class UserDefaults;

struct KTOAuthConsumer {
    std::string key;
    std::string secret;

    // "<KTOAuthConsumer: key=..., secret=...>"
    std::string description() const;
    friend bool operator==(const KTOAuthConsumer&, const KTOAuthConsumer&) = default;
};

struct KTOAuthToken {
    std::string key;
    std::string secret;

    // "<KTOAuthToken: key=..., secret=...>"
    std::string description() const;
    friend bool operator==(const KTOAuthToken&, const KTOAuthToken&) = default;

    // The token kept under storageKey, or nothing when none is kept there or the
    // value is not one storeWithKey wrote (which is logged).
    static std::optional<KTOAuthToken> initFromStorageWithKey(const std::string& storageKey, UserDefaults& defaults);
    static std::optional<KTOAuthToken> initFromStorageWithKey(const std::string& storageKey);
    // Keeps the token under storageKey and synchronises.
    void storeWithKey(const std::string& storageKey, UserDefaults& defaults) const;
    void storeWithKey(const std::string& storageKey) const;
};

}  // namespace mugzap
