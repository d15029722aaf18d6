#pragma once
// The SDK's errors (domain "com.velqor.sdk") and its console lines, which all
// begin "VELQOR SDK: ".

#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kVLQErrorDomain = "com.velqor.sdk";

enum VLQErrorCode : int {
    kVLQErrorNotInitialized = 100,
    kVLQErrorNoIDID = 102,
    kVLQErrorHTTPStatus = 107,
    kVLQErrorMissingParameters = 110,
    kVLQErrorInitializeNotCalled = 111,
    kVLQErrorInitializationFailed = 112,
};

inline Error vlqError(int code, std::string description = {}) {
    return Error{kVLQErrorDomain, code, std::move(description)};
}

}  // namespace mugzap

// A console line with the SDK's prefix; format is a literal.
#define VLQ_LOG(format, ...) ::mugzap::consoleLog("VELQOR SDK: " format __VA_OPT__(, ) __VA_ARGS__)
