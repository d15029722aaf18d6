#pragma once
// What a cryptor is made of: cipher, padding, HMAC and the derivation of its
// two keys from a password. The version-2 container always uses
// kCWCryptorAES256Settings; other values serve the OpenSSL-compatible format
// and callers who know both ends.

#include <cstdint>

#include "platform/crypto/crypto.h"
#include "platform/runtime/error.h"

namespace mugzap {

// Numeric codes of the settings fields.
inline constexpr std::uint32_t kCWCryptorAlgorithmAES = 0;
inline constexpr std::uint32_t kCWCryptorOptionPKCS7Padding = 1;
inline constexpr std::uint32_t kCWCryptorOptionECBMode = 2;
inline constexpr std::uint32_t kCWCryptorHMACAlgSHA1 = 0;
inline constexpr std::uint32_t kCWCryptorHMACAlgMD5 = 1;
inline constexpr std::uint32_t kCWCryptorHMACAlgSHA256 = 2;
inline constexpr std::uint32_t kCWCryptorHMACAlgSHA384 = 3;
inline constexpr std::uint32_t kCWCryptorHMACAlgSHA512 = 4;
inline constexpr std::uint32_t kCWCryptorHMACAlgSHA224 = 5;
inline constexpr std::uint32_t kCWCryptorPBKDF2 = 2;
inline constexpr std::uint32_t kCWCryptorPRFHmacSHA1 = 1;
inline constexpr std::uint32_t kCWCryptorPRFHmacSHA224 = 2;
inline constexpr std::uint32_t kCWCryptorPRFHmacSHA256 = 3;
inline constexpr std::uint32_t kCWCryptorPRFHmacSHA384 = 4;
inline constexpr std::uint32_t kCWCryptorPRFHmacSHA512 = 5;

struct CWCryptorKeyDerivationSettings {
    std::uint32_t keySize;
    std::uint32_t saltSize;
    std::uint32_t PBKDFAlgorithm;
    std::uint32_t PRF;
    std::uint32_t rounds;
};

struct CWCryptorSettings {
    std::uint32_t algorithm;
    std::uint32_t blockSize;
    std::uint32_t IVSize;
    std::uint32_t options;
    std::uint32_t HMACAlgorithm;
    std::uint32_t HMACLength;
    CWCryptorKeyDerivationSettings keySettings;
    CWCryptorKeyDerivationSettings HMACKeySettings;
};

inline constexpr CWCryptorSettings kCWCryptorAES256Settings{
    .algorithm = kCWCryptorAlgorithmAES,
    .blockSize = 16,
    .IVSize = 16,
    .options = kCWCryptorOptionPKCS7Padding,
    .HMACAlgorithm = kCWCryptorHMACAlgSHA256,
    .HMACLength = 32,
    .keySettings = {.keySize = 32,
                    .saltSize = 8,
                    .PBKDFAlgorithm = kCWCryptorPBKDF2,
                    .PRF = kCWCryptorPRFHmacSHA1,
                    .rounds = 10000},
    .HMACKeySettings = {.keySize = 32,
                        .saltSize = 8,
                        .PBKDFAlgorithm = kCWCryptorPBKDF2,
                        .PRF = kCWCryptorPRFHmacSHA1,
                        .rounds = 10000},
};

// The digests behind the numeric codes; unknown codes are errors in our domain.
Result<DigestAlgorithm> digestForHMACAlgorithm(std::uint32_t HMACAlgorithm);
Result<DigestAlgorithm> digestForPRF(std::uint32_t PRF);

}  // namespace mugzap
