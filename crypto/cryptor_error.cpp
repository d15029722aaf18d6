/*
 * Builds errors in the container library's domain, either from its own codes with a fixed
 * description or from a platform failure whose code and description are kept.
 */
#include "crypto/cryptor_error.h"

namespace mugzap {

Error cryptorError(CWCryptorErrorCode code) {
    switch (code) {
        case kCWCryptorErrorHMACMismatch: return Error{kCWCryptManagerErrorDomain, code, "HMAC Mismatch"};
        case kCWCryptorErrorUnknownHeader: return Error{kCWCryptManagerErrorDomain, code, "Unknown header"};
        case kCWCryptorErrorTruncatedData: return Error{kCWCryptManagerErrorDomain, code, "Truncated data"};
        case kCWCryptorErrorKeyKindMismatch: return Error{kCWCryptManagerErrorDomain, code, "Key kind mismatch"};
    }
    // A code outside the enum gets an empty description.
    return Error{kCWCryptManagerErrorDomain, code, ""};
}

Error cryptorError(const Error& platformError) {
    return Error{kCWCryptManagerErrorDomain, platformError.code, platformError.description};
}

}  // namespace mugzap
