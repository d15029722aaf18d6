/*
 * Keeps Twitter accounts as a JSON array string in the user defaults and asks the user for consent
 * to use them. Reads parse the stored text and drop unreadable entries; saves rewrite the whole
 * array. A consent request is answered at once from a stored grant, joins the question already on
 * screen, or shows a new alert. That alert's Consent delegate then answers every caller that
 * joined it.
 */
#include "platform/host/twitter_accounts.h"

#include <nlohmann/json.hpp>

#include "platform/host/alerts.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

// One question on the screen; it answers every caller that asked meanwhile.
struct TwitterAccountStore::Consent : AlertViewDelegate {
    UserDefaults* defaults = nullptr;
    std::vector<std::function<void(bool)>> completions;
    bool answered = false;

    void alertViewDidDismissWithButtonIndex(const Alert&, int buttonIndex) override {
        // Only button index 1 grants. Any other index refuses and stores nothing, so the next
        // request shows the alert again.
        const bool granted = buttonIndex == 1;
        answered = true;
        if (granted) {
            defaults->setBool(kConsentKey, true);
            defaults->synchronize();
        }
        // The list is emptied before the calls. A completion that asks again then finds this
        // question answered and gets a new alert.
        for (auto& completion : std::exchange(completions, {}))
            if (completion) completion(granted);
    }
};

TwitterAccountStore::TwitterAccountStore(UserDefaults& defaults, AlertPresenter& alerts)
    : defaults_(defaults), alerts_(alerts) {}

TwitterAccountStore::~TwitterAccountStore() = default;

std::vector<TwitterAccount> TwitterAccountStore::accountsWithTwitterType() const {
    std::vector<TwitterAccount> accounts;
    const auto text = defaults_.stringForKey(kAccountsKey);
    if (!text) return accounts;
    // Parsing runs without exceptions: text that is not JSON gives a discarded value, which fails
    // the array test and yields no accounts.
    const auto list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array()) return accounts;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        TwitterAccount account{entry.value("username", ""), entry.value("identifier", ""), entry.value("tokenKey", ""),
                               entry.value("tokenSecret", "")};
        // Entries without a tokenKey are left out.
        if (!account.tokenKey.empty()) accounts.push_back(std::move(account));
    }
    return accounts;
}

void TwitterAccountStore::saveAccount(const TwitterAccount& account) {
    // The list is rebuilt from readable accounts only, so unreadable stored entries are dropped on
    // save. The new account goes last.
    auto accounts = accountsWithTwitterType();
    std::erase_if(accounts, [&](const TwitterAccount& kept) { return kept.identifier == account.identifier; });
    accounts.push_back(account);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& kept : accounts)
        list.push_back({{"username", kept.username},
                        {"identifier", kept.identifier},
                        {"tokenKey", kept.tokenKey},
                        {"tokenSecret", kept.tokenSecret}});
    // Invalid UTF-8 in a field is replaced instead of making dump throw.
    defaults_.setString(kAccountsKey, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    defaults_.synchronize();
}

void TwitterAccountStore::requestAccessToTwitterAccounts(std::function<void(bool granted)> completion) {
    if (defaults_.boolForKey(kConsentKey)) {
        if (completion) completion(true);
        return;
    }
    // Questions already answered are pruned. One still on screen takes the new caller, so a second
    // alert is never shown while one is up.
    std::erase_if(asking_, [](const auto& consent) { return consent->answered; });
    if (!asking_.empty()) {
        asking_.back()->completions.push_back(std::move(completion));
        return;
    }
    auto consent = std::make_shared<Consent>();
    consent->defaults = &defaults_;
    consent->completions.push_back(std::move(completion));
    // asking_ keeps the Consent alive while its question is open; it is pruned on a later request
    // once answered.
    asking_.push_back(consent);
    alerts_.show({kConsentTitle, kConsentMessage, "Don't Allow", {"OK"}, kConsentAlertTag}, consent);
}

}  // namespace mugzap
