#pragma once
// The container library's errors. Every failure of a cryptor is in this
// domain: the codes below, or the status of the cipher that failed.

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kCWCryptManagerErrorDomain = "net.cryptwork.CWCryptManager";

enum CWCryptorErrorCode : int {
    kCWCryptorErrorHMACMismatch = 1,
    kCWCryptorErrorUnknownHeader = 2,
    // The input ended before a whole container had arrived.
    kCWCryptorErrorTruncatedData = 3,
    // The header says password-based and the decryptor holds keys, or the other way round.
    kCWCryptorErrorKeyKindMismatch = 4,
};

Error cryptorError(CWCryptorErrorCode code);

// A failure of the cryptography layer, moved into our domain with its status as the code.
Error cryptorError(const Error& platformError);

}  // namespace mugzap
