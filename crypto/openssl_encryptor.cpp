/*
 * Encrypts to the OpenSSL command-line format on top of CWEncryptor. The password form draws a
 * random salt, derives key and IV with one-round MD5, and marks itself password-based so that
 * header() writes the magic and the salt. The key form only builds the engine and writes no
 * header. Both forms go through startWithKeyAndIV. Failures end the encryptor at once instead of
 * making create fail.
 */
#include "crypto/openssl_encryptor.h"

#include "crypto/container_format.h"
#include "crypto/key_derivation.h"

namespace mugzap {

CWOpenSSLEncryptor::CWOpenSSLEncryptor(Handler handler) : CWEncryptor("CWOpenSSLEncryptor", std::move(handler)) {}

Result<Bytes> CWOpenSSLEncryptor::encryptData(ByteView data, const CWCryptorSettings& settings,
                                              std::string_view password) {
    return synchronousResultForCryptor(create(settings, password, nullptr), data);
}

Result<Bytes> CWOpenSSLEncryptor::encryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                              ByteView IV) {
    return synchronousResultForCryptor(create(settings, encryptionKey, IV, nullptr), data);
}

std::shared_ptr<CWOpenSSLEncryptor> CWOpenSSLEncryptor::create(const CWCryptorSettings& settings,
                                                               std::string_view password, Handler handler) {
    std::shared_ptr<CWOpenSSLEncryptor> encryptor(new CWOpenSSLEncryptor(std::move(handler)));
    // The salt size comes from the key settings, and the decryptor reads exactly
    // keySettings.saltSize bytes after the magic, so both sides need the same settings.
    auto salt = randomDataOfLength(settings.keySettings.saltSize);
    if (!salt) {
        encryptor->endAtOnceWithError(salt.error());
        return encryptor;
    }
    SecretBytes passwordBytes = secretBytes(password);
    auto keyAndIV =
        deriveOpenSSLKeyAndIV(view(passwordBytes), salt.value(), settings.keySettings.keySize, settings.IVSize);
    if (!keyAndIV) {
        encryptor->endAtOnceWithError(keyAndIV.error());
        return encryptor;
    }
    // The salt is stored and the option set only after derivation succeeds; on either failure path
    // above, header() stays empty.
    encryptor->encryptionSalt_ = std::move(salt).value();
    encryptor->setOptions(kCWOptionPasswordBased);
    encryptor->startWithKeyAndIV(settings, view(keyAndIV.value().key), view(keyAndIV.value().IV));
    return encryptor;
}

std::shared_ptr<CWOpenSSLEncryptor> CWOpenSSLEncryptor::create(const CWCryptorSettings& settings,
                                                               ByteView encryptionKey, ByteView IV, Handler handler) {
    std::shared_ptr<CWOpenSSLEncryptor> encryptor(new CWOpenSSLEncryptor(std::move(handler)));
    encryptor->startWithKeyAndIV(settings, encryptionKey, IV);
    return encryptor;
}

void CWOpenSSLEncryptor::startWithKeyAndIV(const CWCryptorSettings& settings, ByteView encryptionKey, ByteView IV) {
    IV_.assign(IV.begin(), IV.end());
    auto engine = CWCryptorEngine::create(CipherOperation::encrypt, settings, encryptionKey, IV);
    // On failure the encryptor ends with the error and engine_ stays unset.
    if (!engine) return endAtOnceWithError(engine.error());
    engine_ = std::move(engine).value();
}

Bytes CWOpenSSLEncryptor::header() const {
    // Key-and-IV encryptors never set this option, so their output is bare ciphertext, which
    // matches the decryptor's key form that expects no header.
    if ((options() & kCWOptionPasswordBased) == 0) return {};
    Bytes header(kCWOpenSSLMagic.begin(), kCWOpenSSLMagic.end());
    header.insert(header.end(), encryptionSalt_.begin(), encryptionSalt_.end());
    return header;
}

}  // namespace mugzap
