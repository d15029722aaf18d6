/*
 * Describes OAuth credential pairs as text and keeps a token in user defaults as a small JSON
 * archive. storeWithKey writes the archive and synchronises; initFromStorageWithKey reads it back
 * only when its class name and both string fields are present.
 */
#include "social/twitter/kt_oauth_token.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/console.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

namespace {

// The stored form is a small keyed archive: a JSON object naming its class
// next to the two fields, kept as data.
constexpr const char* kArchiveClass = "KTOAuthToken";

std::string describe(const char* className, const std::string& key, const std::string& secret) {
    return std::string("<") + className + ": key=" + key + ", secret=" + secret + ">";
}

// Parsing without exceptions turns bad bytes into a discarded value, which fails the object test.
// The class tag must match, and key and secret must both be strings.
std::optional<KTOAuthToken> unarchive(const Bytes& archive) {
    const auto object = nlohmann::json::parse(archive.begin(), archive.end(), nullptr, false);
    if (!object.is_object() || object.value("class", "") != kArchiveClass) return std::nullopt;
    const auto key = object.find("key");
    const auto secret = object.find("secret");
    if (key == object.end() || secret == object.end() || !key->is_string() || !secret->is_string()) return std::nullopt;
    return KTOAuthToken{key->get<std::string>(), secret->get<std::string>()};
}

}  // namespace

std::string KTOAuthConsumer::description() const { return describe("KTOAuthConsumer", key, secret); }

std::string KTOAuthToken::description() const { return describe("KTOAuthToken", key, secret); }

std::optional<KTOAuthToken> KTOAuthToken::initFromStorageWithKey(const std::string& storageKey,
                                                                 UserDefaults& defaults) {
    // An empty slot returns nothing without a log entry; the log is written only when something is
    // stored there but is not readable data or not a token archive.
    if (!defaults.objectForKey(storageKey)) return std::nullopt;
    const auto archive = defaults.dataForKey(storageKey);
    auto token = archive ? unarchive(*archive) : std::nullopt;
    if (!token) consoleLog("[Line %d] Could not find token with key %s", __LINE__, storageKey.c_str());
    return token;
}

std::optional<KTOAuthToken> KTOAuthToken::initFromStorageWithKey(const std::string& storageKey) {
    return initFromStorageWithKey(storageKey, standardUserDefaults());
}

void KTOAuthToken::storeWithKey(const std::string& storageKey, UserDefaults& defaults) const {
    // Compact output with non-ASCII written as-is; bytes that are not UTF-8 are replaced with
    // U+FFFD instead of throwing, so the write always yields text.
    const std::string text = nlohmann::json{{"class", kArchiveClass}, {"key", key}, {"secret", secret}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    defaults.setData(storageKey, Bytes(text.begin(), text.end()));
    defaults.synchronize();
}

void KTOAuthToken::storeWithKey(const std::string& storageKey) const {
    storeWithKey(storageKey, standardUserDefaults());
}

}  // namespace mugzap
