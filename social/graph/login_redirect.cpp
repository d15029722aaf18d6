/*
 * Turns a login redirect into a token or an error. Errors are looked for before any token is read,
 * the token must be non-empty, and expires_in becomes an absolute expiry counted from the caller's
 * now.
 */
#include "social/graph/login_redirect.h"

#include <cctype>
#include <climits>
#include <cstdint>

#include "social/graph/graph_errors.h"
#include "social/graph/query_encoding.h"

namespace mugzap {

std::string_view callbackParameters(std::string_view url) {
    const auto at = url.find_first_of("#?");
    return at == std::string_view::npos ? std::string_view() : url.substr(at + 1);
}

Date expiryFromExpiresIn(std::string_view expiresIn, Date now) {
    // As a 32-bit integer reads text: leading blanks, a sign, digits, clamped at the limits.
    std::size_t i = 0;
    while (i < expiresIn.size() && std::isspace(static_cast<unsigned char>(expiresIn[i]))) ++i;
    bool negative = false;
    if (i < expiresIn.size() && (expiresIn[i] == '-' || expiresIn[i] == '+')) negative = expiresIn[i++] == '-';
    std::int64_t value = 0;
    // Capping the running value at INT_MAX + 1 keeps the 64-bit sum from overflowing on long digit
    // runs, and still lets "-2147483648" reach INT_MIN exactly.
    for (; i < expiresIn.size() && std::isdigit(static_cast<unsigned char>(expiresIn[i])); ++i)
        value = std::min<std::int64_t>(value * 10 + (expiresIn[i] - '0'), std::int64_t{INT_MAX} + 1);
    if (negative) value = -value;
    value = std::clamp<std::int64_t>(value, INT_MIN, INT_MAX);
    // " +30s" gives now plus 30 seconds, "abc" or "" gives 0 and so the distant future, and "-5"
    // gives a date already past.
    if (value == 0) return kDistantFuture;
    return now + std::chrono::seconds(value);
}

Result<GrantedToken> readLoginRedirect(std::string_view errorSource, std::string_view url, Date now) {
    // Checked before any lookup, so an oversized URL is never scanned.
    if (url.size() > kMaximumCallbackLength)
        return Error{kKTFacebookErrorDomain, kKTFacebookErrorCallbackTooLong,
                     "The login callback is longer than " + std::to_string(kMaximumCallbackLength) + " bytes"};
    if (auto error = getQueryValueWithKey(errorSource, "error")) {
        // "error=" with an empty value is refused as garbled rather than read as a redirect.
        if (error->empty())
            return Error{kKTFacebookErrorDomain, kKTFacebookErrorCallbackGarbled,
                         "The login callback reports an error without naming it"};
        return Error{*error, kKTFacebookRedirectErrorCode,
                     getQueryValueWithKey(errorSource, "error_description").value_or("")};
    }
    // An error whose value does not decode is still an error, not a redirect to read for a token.
    if (errorSource.find("error=") != std::string_view::npos)
        return Error{kKTFacebookErrorDomain, kKTFacebookErrorCallbackGarbled, "The login callback's error is garbled"};
    GrantedToken granted;
    granted.accessToken = getQueryValueWithKey(url, "access_token").value_or("");
    // A missing token and a token that fails to decode both become the invalid-token error.
    if (granted.accessToken.empty()) return invalidTokenError();
    // An expires_in that does not decode leaves the expiry unset.
    if (auto expiresIn = getQueryValueWithKey(url, "expires_in"))
        granted.expiryDate = expiryFromExpiresIn(*expiresIn, now);
    return granted;
}

Result<GrantedToken> readCallbackURL(std::string_view url, Date now) {
    return readLoginRedirect(callbackParameters(url), url, now);
}

}  // namespace mugzap
