/*
 * Maps the numeric HMAC-algorithm and PRF codes of the settings to the platform's digest
 * algorithms, so that unknown codes fail in the container library's domain.
 */
#include "crypto/cryptor_settings.h"

#include "crypto/cryptor_error.h"

namespace mugzap {

Result<DigestAlgorithm> digestForHMACAlgorithm(std::uint32_t HMACAlgorithm) {
    switch (HMACAlgorithm) {
        case kCWCryptorHMACAlgSHA1: return DigestAlgorithm::sha1;
        case kCWCryptorHMACAlgMD5: return DigestAlgorithm::md5;
        case kCWCryptorHMACAlgSHA256: return DigestAlgorithm::sha256;
        case kCWCryptorHMACAlgSHA384: return DigestAlgorithm::sha384;
        case kCWCryptorHMACAlgSHA512: return DigestAlgorithm::sha512;
        case kCWCryptorHMACAlgSHA224: return DigestAlgorithm::sha224;
        // An unknown code fails as an unimplemented status: 6 has no digest.
        default: return cryptorError(cryptoError(CryptoStatus::unimplemented));
    }
}

Result<DigestAlgorithm> digestForPRF(std::uint32_t PRF) {
    // PRF codes start at 1 and have no MD5, so one digest has different numbers in the two tables:
    // SHA-256 is 2 as an HMAC algorithm and 3 as a PRF.
    switch (PRF) {
        case kCWCryptorPRFHmacSHA1: return DigestAlgorithm::sha1;
        case kCWCryptorPRFHmacSHA224: return DigestAlgorithm::sha224;
        case kCWCryptorPRFHmacSHA256: return DigestAlgorithm::sha256;
        case kCWCryptorPRFHmacSHA384: return DigestAlgorithm::sha384;
        case kCWCryptorPRFHmacSHA512: return DigestAlgorithm::sha512;
        default: return cryptorError(cryptoError(CryptoStatus::unimplemented));
    }
}

}  // namespace mugzap
