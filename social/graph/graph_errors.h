#pragma once
// The Graph client's own error domains and codes, and the errors a reply or a
// login redirect can carry.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kKTFacebookErrorDomain = "com.ktfacebook.error";
inline constexpr const char* kKTFacebookLoginErrorDomain = "com.ktlabs.ktfacebook";

enum KTFacebookErrorCode : int {
    kKTFacebookErrorMissingAppSecret = 0,
    kKTFacebookErrorSessionInvalid = 2,
    kKTFacebookErrorCrucialDataMissing = 3,
    // A login callback too long to be a real one; never read.
    kKTFacebookErrorCallbackTooLong = 4,
    // A parameter whose bytes hold the multipart boundary, which would cut its part short.
    kKTFacebookErrorBoundaryInPart = 5,
    // A login callback whose error value is empty or not percent-encoded UTF-8.
    kKTFacebookErrorCallbackGarbled = 6,
};

inline constexpr int kKTFacebookLoginCancelledCode = 1;
// No window for the in-app dialog on this host.
inline constexpr int kKTFacebookNoLoginDialogCode = 2;
inline constexpr int kKTFacebookRedirectErrorCode = 666;

inline Error loginCancelledError() {
    return {kKTFacebookLoginErrorDomain, kKTFacebookLoginCancelledCode, "The user cancelled the login action"};
}
inline Error noLoginDialogError() {
    return {kKTFacebookLoginErrorDomain, kKTFacebookNoLoginDialogCode, "No login dialog can be shown here"};
}
inline Error invalidTokenError() { return {"invalid_token", kKTFacebookRedirectErrorCode, "Invalid token"}; }

// The error of a Graph error reply: domain error.type, code error.code, description error.message.
Error graphError(const nlohmann::json& reply);

}  // namespace mugzap
