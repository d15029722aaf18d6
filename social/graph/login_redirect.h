#pragma once
// Reading the redirect that ends a login: the app and browser routes' callback
// URL, and the in-app dialog's "fbconnect" redirect.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/error.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

// A date that never passes: the expiry of a token granted with expires_in 0.
inline constexpr Date kDistantFuture{std::chrono::seconds(7'258'118'400)};  // 2200-01-01
// Longer callback URLs are refused unread: no real redirect comes near this.
inline constexpr std::size_t kMaximumCallbackLength = 64 * 1024;

struct GrantedToken {
    std::string accessToken;
    std::optional<Date> expiryDate;  // nothing when the redirect gave no expires_in
};

// The text after the first "#" or "?", empty when there is neither.
std::string_view callbackParameters(std::string_view url);

// The expiry an expires_in value gives: its leading decimal digits as a 32-bit
// integer N (0 when none); N seconds from now, or the distant future for 0.
Date expiryFromExpiresIn(std::string_view expiresIn, Date now);

// errorSource is where "error" is looked for, url where the token is read.
// The result is the token, or the redirect's error (domain its "error", code
// 666), or "Invalid token" when there is no token.
Result<GrantedToken> readLoginRedirect(std::string_view errorSource, std::string_view url, Date now);

// The callback URL of the app and browser routes.
Result<GrantedToken> readCallbackURL(std::string_view url, Date now);

}  // namespace mugzap
