/*
 * Builds and signs OAuth 1.0a requests. Each request fixes its timestamp and nonce when it is made
 * and keeps its oauth_ parameters in a sorted map, which setConsumer, setToken and
 * setOAuthParameterValue edit. signatureBaseString and signingKey read that map together with the
 * URL, method and body, and prepare turns them into an HMAC-SHA1 signature and the Authorization
 * header. The signature covers URL and body as they stand when prepare runs, so any change to them
 * must come before it.
 */
#include "social/twitter/kt_oauth_request.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/crypto/crypto.h"
#include "social/twitter/kt_oauth_encoding.h"

namespace mugzap {

namespace {

constexpr std::string_view kHeaderPrefix = "OAuth ";
constexpr std::string_view kEntrySeparator = ", ";

double secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Appends the pieces of text between "&"s, as they stand.
void appendPairs(std::string_view text, std::vector<std::string>& list) {
    // Each pass takes the text up to the next "&", or all of what is left. An empty text, or an
    // empty stretch between two "&"s, adds an empty entry: "a=1&&b" gives "a=1", "" and "b".
    while (true) {
        const auto amp = text.find('&');
        list.emplace_back(text.substr(0, amp));
        if (amp == std::string_view::npos) return;
        text.remove_prefix(amp + 1);
    }
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const auto& piece : pieces) {
        if (!text.empty()) text += separator;
        text += piece;
    }
    return text;
}

}  // namespace

std::string newUuidString() {
    auto random = randomBytes(16);
    Bytes bytes = random ? std::move(random).value() : Bytes(16, 0);
    // Sets the version-4 nibble and the 10 variant bits: a byte 6 of 0xFF becomes 0x4F, and a byte
    // 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 split the 32 hex digits 8-4-4-4-12, which makes the
        // 36 characters reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

KTOAuthRequest::KTOAuthRequest() { initialize(); }

KTOAuthRequest::KTOAuthRequest(std::string address) {
    url = std::move(address);
    initialize();
}

KTOAuthRequest::KTOAuthRequest(std::string address, URLRequestCachePolicy policy, double timeout) {
    url = std::move(address);
    cachePolicy = policy;
    timeoutInterval = timeout;
    initialize();
}

KTOAuthRequest::KTOAuthRequest(std::string address, std::optional<KTOAuthConsumer> consumer,
                               std::optional<KTOAuthToken> token) {
    url = std::move(address);
    setConsumer(std::move(consumer));
    setToken(std::move(token));
    initialize();
}

KTOAuthRequest::~KTOAuthRequest() = default;

void KTOAuthRequest::initialize() {
    const double now = secondsSince1970();
    initialize(now, newUuidString());
}

// Running it again replaces the timestamp, the nonce and their two parameters and leaves every
// other oauth_ parameter as it is; the change only counts once prepare signs.
void KTOAuthRequest::initialize(double timestamp, std::string nonce) {
    timestamp_ = timestamp;
    nonce_ = std::move(nonce);
    oauthParameters_["oauth_version"] = "1.0";
    oauthParameters_["oauth_signature_method"] = "HMAC-SHA1";
    // Rounded to the nearest second (halves to even), as "%0.0f" writes it.
    char seconds[32];
    // Under the default rounding mode 1.5 becomes 2, and 2.5 also becomes 2.
    const auto end =
        std::to_chars(seconds, seconds + sizeof seconds, static_cast<long long>(std::nearbyint(timestamp_)));
    oauthParameters_["oauth_timestamp"] = std::string(seconds, end.ptr);
    oauthParameters_["oauth_nonce"] = nonce_;
}

void KTOAuthRequest::setConsumer(std::optional<KTOAuthConsumer> consumer) {
    consumer_ = std::move(consumer);
    setOAuthParameterValue(consumer_ ? std::optional(consumer_->key) : std::nullopt, "oauth_consumer_key");
}

void KTOAuthRequest::setToken(std::optional<KTOAuthToken> token) {
    token_ = std::move(token);
    setOAuthParameterValue(token_ ? std::optional(token_->key) : std::nullopt, "oauth_token");
}

void KTOAuthRequest::setOAuthParameterValue(std::optional<std::string> value, const std::string& key) {
    if (value) oauthParameters_[key] = std::move(*value);
    else oauthParameters_.erase(key);
}

// The oauth_ values are encoded here, and the whole joined list is encoded once more below, so a
// value "a b" appears in the base string as "a%2520b".
std::string KTOAuthRequest::signatureBaseString() const {
    std::vector<std::string> entries;
    entries.reserve(oauthParameters_.size() + 4);
    for (const auto& [name, value] : oauthParameters_) entries.push_back(name + "=" + urlEncodedString(value));

    // Body and query pairs join as they stand on the wire, not decoded and encoded again.
    if (httpMethod == "POST") {
        // The body is signed only for a POST whose body is non-empty UTF-8 containing no
        // "multipart/form-data" anywhere; every other body is left out.
        const std::string_view body(reinterpret_cast<const char*>(httpBody.data()), httpBody.size());
        if (!body.empty() && isUtf8(body) && body.find("multipart/form-data") == std::string_view::npos)
            appendPairs(body, entries);
    }
    if (const auto question = url.find('?'); question != std::string::npos && question + 1 < url.size())
        appendPairs(std::string_view(url).substr(question + 1), entries);

    // Sorted as whole name=value texts.
    std::sort(entries.begin(), entries.end());
    std::string base = httpMethod;
    base += '&';
    base += urlEncodedString(urlStringWithoutQuery(url));
    base += '&';
    base += urlEncodedString(joined(entries, "&"));
    return base;
}

// A missing consumer or token leaves its half empty: a consumer secret "a b" with no token gives
// "a%20b&", and neither present gives "&".
std::string KTOAuthRequest::signingKey() const {
    std::string key = urlEncodedString(consumer_ ? consumer_->secret : std::string());
    key += '&';
    if (token_) key += urlEncodedString(token_->secret);
    return key;
}

void KTOAuthRequest::prepare() {
    const std::string signature = hmacSha1SignatureWithSecret(signatureBaseString(), signingKey());
    std::vector<std::string> entries;
    entries.reserve(oauthParameters_.size());
    for (const auto& [name, value] : oauthParameters_) entries.push_back(name + "=\"" + urlEncodedString(value) + "\"");
    // Sorted as whole entries: a name that continues another with a character before '=' goes first.
    std::sort(entries.begin(), entries.end());
    std::string header(kHeaderPrefix);
    header.reserve(512);
    header += joined(entries, kEntrySeparator);
    header += ", oauth_signature=\"";
    // Base64 may contain "+", "/" and "=", which become %2B, %2F and %3D. The signature entry
    // always comes after the sorted entries rather than among them.
    header += urlEncodedString(signature);
    header += '"';
    setValueForHTTPHeaderField(header, "Authorization");
}

}  // namespace mugzap
