/*
 * Writes a version-2 container: a header of version, options, the salts when password-based, and
 * the IV; then the ciphertext as it is produced; then the first HMACLength bytes of an HMAC over
 * header and ciphertext. Every create sets up cipher and HMAC at once, through startWithKeys or
 * through startWithPasswordKeys, which adds the salts and the password-based flag. A setup failure
 * ends the operation immediately, yet the encryptor is still returned. The header is written on
 * the first processData or processFinish, and it enters the HMAC before any ciphertext.
 */
#include "crypto/encryptor.h"

#include "crypto/container_format.h"
#include "crypto/cryptor_error.h"
#include "crypto/key_derivation.h"

namespace mugzap {

CWEncryptor::CWEncryptor(const std::string& className, Handler handler) : CWCryptor(className, std::move(handler)) {}

Result<Bytes> CWEncryptor::encryptData(ByteView data, const CWCryptorSettings& settings, std::string_view password) {
    return synchronousResultForCryptor(create(settings, password, nullptr), data);
}

Result<Bytes> CWEncryptor::encryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                       ByteView HMACKey) {
    return synchronousResultForCryptor(create(settings, encryptionKey, HMACKey, nullptr), data);
}

Result<Bytes> CWEncryptor::encryptData(ByteView data, const CWCryptorSettings& settings, CWPasswordKeys& keys,
                                       const CWSaltPair& salts) {
    return synchronousResultForCryptor(create(settings, keys, salts, nullptr), data);
}

std::shared_ptr<CWEncryptor> CWEncryptor::create(const CWCryptorSettings& settings, std::string_view password,
                                                 Handler handler) {
    std::shared_ptr<CWEncryptor> encryptor(new CWEncryptor("CWEncryptor", std::move(handler)));
    // The salts are random, with the sizes the settings give. If they cannot be made, the
    // encryptor is returned already ended with that error.
    auto salts = CWSaltPair::random(settings);
    if (!salts) {
        encryptor->endAtOnceWithError(salts.error());
        return encryptor;
    }
    SecretBytes passwordBytes = secretBytes(password);
    // Both keys are derived from the password before startWithPasswordKeys runs, so a failed
    // derivation arrives there as an error result.
    encryptor->startWithPasswordKeys(settings, salts.value(),
                                     deriveKeyPair(view(passwordBytes), salts.value().encryptionSalt,
                                                   salts.value().HMACSalt, settings));
    return encryptor;
}

std::shared_ptr<CWEncryptor> CWEncryptor::create(const CWCryptorSettings& settings, CWPasswordKeys& keys,
                                                 const CWSaltPair& salts, Handler handler) {
    std::shared_ptr<CWEncryptor> encryptor(new CWEncryptor("CWEncryptor", std::move(handler)));
    encryptor->startWithPasswordKeys(settings, salts,
                                     keys.keysForSalts(salts.encryptionSalt, salts.HMACSalt, settings));
    return encryptor;
}

void CWEncryptor::startWithPasswordKeys(const CWCryptorSettings& settings, const CWSaltPair& salts,
                                        const Result<CWKeyPair>& keys) {
    // A failed derivation or cache lookup ends the operation with its own error.
    if (!keys) return endAtOnceWithError(keys.error());
    // The header holds exactly what a reader derives the keys from.
    if (salts.encryptionSalt.size() != settings.keySettings.saltSize ||
        salts.HMACSalt.size() != settings.HMACKeySettings.saltSize)
        return endAtOnceWithError(cryptorError(cryptoError(CryptoStatus::paramError)));
    // The salts are kept only for header().
    encryptionSalt_ = salts.encryptionSalt;
    HMACSalt_ = salts.HMACSalt;
    startWithKeys(settings, view(keys.value().encryptionKey), view(keys.value().HMACKey));
    // The flag is set after startWithKeys and before any header is written, so the header carries
    // the salts. The decryptor compares this flag with the kind of secret it was made with.
    setOptions(options() | kCWOptionPasswordBased);
}

std::shared_ptr<CWEncryptor> CWEncryptor::create(const CWCryptorSettings& settings, ByteView encryptionKey,
                                                 ByteView HMACKey, Handler handler) {
    std::shared_ptr<CWEncryptor> encryptor(new CWEncryptor("CWEncryptor", std::move(handler)));
    encryptor->startWithKeys(settings, encryptionKey, HMACKey);
    return encryptor;
}

void CWEncryptor::startWithKeys(const CWCryptorSettings& settings, ByteView encryptionKey, ByteView HMACKey) {
    // Every container gets a fresh random IV, even when salts and keys come from the cache.
    auto IV = randomDataOfLength(settings.IVSize);
    if (!IV) return endAtOnceWithError(IV.error());
    IV_ = std::move(IV).value();
    // With an empty HMAC key, no HMAC lane starts and no MAC is appended.
    if (!HMACKey.empty()) {
        auto digest = digestForHMACAlgorithm(settings.HMACAlgorithm);
        if (!digest) return endAtOnceWithError(digest.error());
        // The MAC is cut to HMACLength when it is written, so the length must lie between 1 and
        // the digest length. For SHA-256 that is 1 to 32.
        if (settings.HMACLength == 0 || settings.HMACLength > digestLength(digest.value()))
            return endAtOnceWithError(cryptorError(cryptoError(CryptoStatus::paramError)));
        auto context = HmacContext::create(digest.value(), HMACKey);
        if (!context) return endAtOnceWithError(cryptorError(context.error()));
        // With keep, buffers the HMAC has hashed come back as spares for processData to exchange.
        startHMAC(std::move(context).value(), CWHMACLane::Recycling::keep);
        setHMACLength(settings.HMACLength);
    }
    auto engine = CWCryptorEngine::create(CipherOperation::encrypt, settings, encryptionKey, IV_);
    if (!engine) return endAtOnceWithError(engine.error());
    engine_ = std::move(engine).value();
}

Bytes CWEncryptor::header() const {
    // The two preamble bytes come first; the decryptor reads the options from byte 1.
    Bytes header{kCWContainerVersion, options()};
    if ((options() & kCWOptionPasswordBased) != 0) {
        header.insert(header.end(), encryptionSalt_.begin(), encryptionSalt_.end());
        header.insert(header.end(), HMACSalt_.begin(), HMACSalt_.end());
    }
    header.insert(header.end(), IV_.begin(), IV_.end());
    return header;
}

void CWEncryptor::writeHeaderIfNeeded() {
    if (haveWrittenHeader_) return;
    // The flag is set before writing, so the header appears once even though both process calls
    // ask for it.
    haveWrittenHeader_ = true;
    Bytes start = header();
    outData().insert(outData().end(), start.begin(), start.end());
    // The header is authenticated together with the ciphertext, and the decryptor hashes the same
    // header bytes.
    if (HMAC_) HMAC_->update(start);
}

void CWEncryptor::processData(Bytes& data) {
    writeHeaderIfNeeded();
    if (auto failure = engine_->addData(data)) return cleanupAndNotifyWithError(*failure);
    ByteView ciphertext = engine_->buffer();
    emit(ciphertext);
    // Without HMAC, the buffer is cleared and reused for the next piece.
    if (!HMAC_) return engine_->clearBuffer();
    // The HMAC takes the ciphertext's buffer to its own thread, and the cipher
    // goes on in one the HMAC is done with: encryption and HMAC overlap
    // without either waiting for the other piece by piece.
    HMAC_->update(engine_->exchangeBuffer(HMAC_->takeSpare()), ciphertext);
}

void CWEncryptor::processFinish() {
    // An empty input still needs its header: finish may be the first call.
    writeHeaderIfNeeded();
    if (auto failure = engine_->finish()) return cleanupAndNotifyWithError(*failure);
    // The final block, which is the padding block or the last partial block, is hashed by view and
    // then appended to the output.
    if (HMAC_) HMAC_->update(engine_->buffer());
    outData().insert(outData().end(), engine_->buffer().begin(), engine_->buffer().end());
    if (HMAC_) {
        // finish waits for queued hashing before the MAC is read. With HMACLength 16 and SHA-256,
        // only the first 16 of 32 bytes are appended.
        auto mac = HMAC_->finish();
        if (!mac) return cleanupAndNotifyWithError(cryptorError(mac.error()));
        outData().insert(outData().end(), mac.value().begin(),
                         mac.value().begin() + static_cast<std::ptrdiff_t>(HMACLength()));
    }
    // Passing no error ends the operation as a success.
    cleanupAndNotifyWithError(std::nullopt);
}

}  // namespace mugzap
