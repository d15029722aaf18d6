/*
 * Collects the numeric codes URL loads fail with under a single domain string, so a failure is
 * recognised by domain and code together.
 */
#pragma once
// Errors of the URL-loading system: the platform's domain and codes.

#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

enum URLErrorCode : int {
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorRedirectToNonExistentLocation = -1010,
    kURLErrorBadServerResponse = -1011,
    kURLErrorCannotDecodeContentData = -1016,
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorFileDoesNotExist = -1100,
    kURLErrorFileIsDirectory = -1101,
    kURLErrorNoPermissionsToReadFile = -1102,
    kURLErrorSecureConnectionFailed = -1200,
};

// Any int is accepted, so a code outside URLErrorCode passes through unchanged.
inline Error urlError(int code, std::string description) {
    return Error{kURLErrorDomain, code, std::move(description)};
}

}  // namespace mugzap
