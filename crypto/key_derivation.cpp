/*
 * Derives keys from a password in three ways. deriveKey runs PBKDF2 with the PRF named by the
 * settings. deriveKeyPair runs two such derivations at once, one on a helper thread and one on the
 * caller's. deriveOpenSSLKeyAndIV chains MD5 blocks until there is enough for a key followed by an
 * IV. Every failure comes back as a Result error, not as an exception.
 */
#include "crypto/key_derivation.h"

#include <optional>
#include <system_error>
#include <thread>

#include "crypto/cryptor_error.h"

namespace mugzap {

Result<SecretBytes> deriveKey(ByteView password, ByteView salt, const CWCryptorKeyDerivationSettings& settings) {
    // Any algorithm other than PBKDF2 fails as unimplemented before the PRF is looked up.
    if (settings.PBKDFAlgorithm != kCWCryptorPBKDF2) return cryptorError(cryptoError(CryptoStatus::unimplemented));
    auto prf = digestForPRF(settings.PRF);
    if (!prf) return prf.error();
    auto key = pbkdf2(prf.value(), password, salt, settings.rounds, settings.keySize);
    if (!key) return cryptorError(key.error());
    return std::move(key).value();
}

Result<CWKeyPair> deriveKeyPair(ByteView password, ByteView encryptionSalt, ByteView HMACSalt,
                                const CWCryptorSettings& settings) {
    CWKeyPair keys;
    std::optional<Error> HMACKeyError;
    auto deriveHMACKey = [&] {
        auto key = deriveKey(password, HMACSalt, settings.HMACKeySettings);
        if (key) keys.HMACKey.swap(key.value());
        else HMACKeyError = key.error();
    };
    // If the thread cannot start, std::thread throws system_error and helper stays unjoinable, so
    // the else branch below runs the HMAC derivation on this thread after the encryption key.
    std::thread helper;
    try {
        helper = std::thread(deriveHMACKey);
    } catch (const std::system_error&) {
        // No thread to spare: the second key follows the first.
    }
    auto encryptionKey = deriveKey(password, encryptionSalt, settings.keySettings);
    // The join comes before any return because the lambda writes keys and HMACKeyError by
    // reference, so this frame must outlive it.
    if (helper.joinable()) helper.join();
    else deriveHMACKey();
    // When both derivations fail, the encryption key's error is the one returned.
    if (!encryptionKey) return encryptionKey.error();
    if (HMACKeyError) return *HMACKeyError;
    keys.encryptionKey.swap(encryptionKey.value());
    return keys;
}

Result<CWKeyAndIV> deriveOpenSSLKeyAndIV(ByteView password, ByteView salt, std::size_t keySize, std::size_t IVSize) {
    SecretBytes material;
    SecretBytes block;
    // Each MD5 round adds 16 bytes. A 32-byte key with a 16-byte IV needs 48 bytes, which is three
    // rounds. A 24-byte key with a 16-byte IV needs 40, so three rounds give 48 and the last 8 are
    // dropped.
    while (material.size() < keySize + IVSize) {
        // block is empty on the first round, so D1 hashes only the password and the salt.
        SecretBytes input(block.begin(), block.end());
        input.insert(input.end(), password.begin(), password.end());
        input.insert(input.end(), salt.begin(), salt.end());
        auto next = md5(view(input));
        if (!next) return cryptorError(next.error());
        block.assign(next.value().begin(), next.value().end());
        wipe(next.value().data(), next.value().size());
        material.insert(material.end(), block.begin(), block.end());
    }
    auto keyEnd = material.begin() + static_cast<std::ptrdiff_t>(keySize);
    return CWKeyAndIV{SecretBytes(material.begin(), keyEnd),
                      SecretBytes(keyEnd, keyEnd + static_cast<std::ptrdiff_t>(IVSize))};
}

}  // namespace mugzap
