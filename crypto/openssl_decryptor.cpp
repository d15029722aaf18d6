/*
 * Decrypts the salted OpenSSL command-line format on top of CWDecryptor. With a password,
 * consumeHeaderFromData waits for the magic and the salt, derives key and IV from them, and only
 * then builds the cipher engine. With a key and IV, the engine is built in create and no header is
 * expected. The static decryptData overloads pass create's result to synchronousResultForCryptor
 * for a one-shot result.
 */
#include "crypto/openssl_decryptor.h"

#include <algorithm>

#include "crypto/container_format.h"
#include "crypto/cryptor_error.h"
#include "crypto/key_derivation.h"

namespace mugzap {

CWOpenSSLDecryptor::CWOpenSSLDecryptor(const CWCryptorSettings& settings, Handler handler)
    : CWDecryptor("CWOpenSSLDecryptor", std::move(handler)), settings_(settings) {}

Result<Bytes> CWOpenSSLDecryptor::decryptData(ByteView data, const CWCryptorSettings& settings,
                                              std::string_view password) {
    return synchronousResultForCryptor(create(settings, password, nullptr), data);
}

Result<Bytes> CWOpenSSLDecryptor::decryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                              ByteView IV) {
    return synchronousResultForCryptor(create(settings, encryptionKey, IV, nullptr), data);
}

std::shared_ptr<CWOpenSSLDecryptor> CWOpenSSLDecryptor::create(const CWCryptorSettings& settings,
                                                               std::string_view password, Handler handler) {
    // The constructor is private, so make_shared cannot reach it and the object is built with new.
    std::shared_ptr<CWOpenSSLDecryptor> decryptor(new CWOpenSSLDecryptor(settings, std::move(handler)));
    // The password is held only until the header arrives; consumeHeaderFromData moves it out and
    // resets it.
    decryptor->password_ = secretBytes(password);
    return decryptor;
}

std::shared_ptr<CWOpenSSLDecryptor> CWOpenSSLDecryptor::create(const CWCryptorSettings& settings,
                                                               ByteView encryptionKey, ByteView IV, Handler handler) {
    std::shared_ptr<CWOpenSSLDecryptor> decryptor(new CWOpenSSLDecryptor(settings, std::move(handler)));
    auto engine = CWCryptorEngine::create(CipherOperation::decrypt, settings, encryptionKey, IV);
    // A failed engine still yields a decryptor, already ended with the error, so callers get an
    // object either way and see the failure through it.
    if (!engine) {
        decryptor->endAtOnceWithError(engine.error());
        return decryptor;
    }
    decryptor->engine_ = std::move(engine).value();
    return decryptor;
}

void CWOpenSSLDecryptor::consumeHeaderFromData() {
    std::size_t saltSize = settings_.keySettings.saltSize;
    std::size_t headerLength = kCWOpenSSLMagic.size() + saltSize;
    // With too few bytes this returns without doing anything, so it must be called again as data
    // arrives. For example, with the eight-byte "Salted__" magic and an 8-byte salt, 16 bytes must
    // have arrived first.
    if (inData_.size() < headerLength) return;
    if (!std::equal(kCWOpenSSLMagic.begin(), kCWOpenSSLMagic.end(), inData_.begin()))
        return cleanupAndNotifyWithError(cryptorError(kCWCryptorErrorUnknownHeader));
    ByteView salt = ByteView(inData_).subspan(kCWOpenSSLMagic.size(), saltSize);
    // A missing password becomes an empty one, which still derives a key and IV.
    SecretBytes password = password_ ? std::move(*password_) : SecretBytes{};
    password_.reset();
    auto keyAndIV = deriveOpenSSLKeyAndIV(view(password), salt, settings_.keySettings.keySize, settings_.IVSize);
    if (!keyAndIV) return cleanupAndNotifyWithError(keyAndIV.error());
    // The header is erased only after derivation succeeds, so inData_ then starts at the first
    // ciphertext byte for the engine.
    inData_.erase(inData_.begin(), inData_.begin() + static_cast<std::ptrdiff_t>(headerLength));
    auto engine = CWCryptorEngine::create(CipherOperation::decrypt, settings_, view(keyAndIV.value().key),
                                          view(keyAndIV.value().IV));
    if (!engine) return cleanupAndNotifyWithError(engine.error());
    engine_ = std::move(engine).value();
}

}  // namespace mugzap
