#pragma once
// The user's Twitter accounts on this computer. Linux keeps no system account
// store, so the accounts are those the user authorised through the
// application's Twitter client, kept with their tokens in the user defaults.
// Using them takes the user's consent, asked once in an alert; a grant is
// kept, a refusal lets the next use ask again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mugzap {

class AlertPresenter;
class UserDefaults;

struct TwitterAccount {
    std::string username;
    std::string identifier;
    std::string tokenKey;
    std::string tokenSecret;
    friend bool operator==(const TwitterAccount&, const TwitterAccount&) = default;
};

class TwitterAccountStore {
public:
    static constexpr const char* kAccountsKey = "com.mugzap.twitter.accounts";
    static constexpr const char* kConsentKey = "com.mugzap.twitter.accessGranted";
    static constexpr int kConsentAlertTag = 0x7457;
    static constexpr const char* kConsentTitle = "Twitter Accounts";
    static constexpr const char* kConsentMessage =
        "Mugzap would like to post and follow with the Twitter accounts you authorised on this computer.";

    TwitterAccountStore(UserDefaults& defaults, AlertPresenter& alerts);
    ~TwitterAccountStore();
    TwitterAccountStore(const TwitterAccountStore&) = delete;
    TwitterAccountStore& operator=(const TwitterAccountStore&) = delete;

    // Oldest first; unreadable entries are left out.
    std::vector<TwitterAccount> accountsWithTwitterType() const;
    // Keeps the account, replacing one with the same identifier.
    void saveAccount(const TwitterAccount& account);

    // granted once the user allowed it (at once when they did before). Main thread.
    void requestAccessToTwitterAccounts(std::function<void(bool granted)> completion);

private:
    struct Consent;
    UserDefaults& defaults_;
    AlertPresenter& alerts_;
    std::vector<std::shared_ptr<Consent>> asking_;
};

}  // namespace mugzap
