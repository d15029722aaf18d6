#include "crypto/encryptor.h"

#include <algorithm>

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

std::shared_ptr<CWEncryptor> CWEncryptor::create(const CWCryptorSettings& settings, std::string_view password,
                                                 Handler handler) {
    std::shared_ptr<CWEncryptor> encryptor(new CWEncryptor("CWEncryptor", std::move(handler)));
    auto encryptionSalt = randomDataOfLength(settings.keySettings.saltSize);
    auto HMACSalt = randomDataOfLength(settings.HMACKeySettings.saltSize);
    if (!encryptionSalt || !HMACSalt) {
        encryptor->endAtOnceWithError(!encryptionSalt ? encryptionSalt.error() : HMACSalt.error());
        return encryptor;
    }
    SecretBytes passwordBytes = secretBytes(password);
    auto keys = deriveKeyPair(view(passwordBytes), encryptionSalt.value(), HMACSalt.value(), settings);
    if (!keys) {
        encryptor->endAtOnceWithError(keys.error());
        return encryptor;
    }
    encryptor->encryptionSalt_ = std::move(encryptionSalt).value();
    encryptor->HMACSalt_ = std::move(HMACSalt).value();
    encryptor->startWithKeys(settings, view(keys.value().encryptionKey), view(keys.value().HMACKey));
    encryptor->setOptions(encryptor->options() | kCWOptionPasswordBased);
    return encryptor;
}

std::shared_ptr<CWEncryptor> CWEncryptor::create(const CWCryptorSettings& settings, ByteView encryptionKey,
                                                 ByteView HMACKey, Handler handler) {
    std::shared_ptr<CWEncryptor> encryptor(new CWEncryptor("CWEncryptor", std::move(handler)));
    encryptor->startWithKeys(settings, encryptionKey, HMACKey);
    return encryptor;
}

void CWEncryptor::startWithKeys(const CWCryptorSettings& settings, ByteView encryptionKey, ByteView HMACKey) {
    auto IV = randomDataOfLength(settings.IVSize);
    if (!IV) return endAtOnceWithError(IV.error());
    IV_ = std::move(IV).value();
    if (!HMACKey.empty()) {
        auto digest = digestForHMACAlgorithm(settings.HMACAlgorithm);
        if (!digest) return endAtOnceWithError(digest.error());
        if (settings.HMACLength == 0 || settings.HMACLength > digestLength(digest.value()))
            return endAtOnceWithError(cryptorError(cryptoError(CryptoStatus::paramError)));
        auto context = HmacContext::create(digest.value(), HMACKey);
        if (!context) return endAtOnceWithError(cryptorError(context.error()));
        HMAC_ = std::move(context).value();
        setHMACLength(settings.HMACLength);
    }
    auto engine = CWCryptorEngine::create(CipherOperation::encrypt, settings, encryptionKey, IV_);
    if (!engine) return endAtOnceWithError(engine.error());
    engine_ = std::move(engine).value();
}

Bytes CWEncryptor::header() const {
    Bytes header{kCWContainerVersion, options()};
    if ((options() & kCWOptionPasswordBased) != 0) {
        header.insert(header.end(), encryptionSalt_.begin(), encryptionSalt_.end());
        header.insert(header.end(), HMACSalt_.begin(), HMACSalt_.end());
    }
    header.insert(header.end(), IV_.begin(), IV_.end());
    return header;
}

std::optional<Error> CWEncryptor::writeHeaderIfNeeded() {
    if (haveWrittenHeader_) return std::nullopt;
    haveWrittenHeader_ = true;
    Bytes start = header();
    outData().insert(outData().end(), start.begin(), start.end());
    if (HMAC_) return HMAC_->update(start);
    return std::nullopt;
}

void CWEncryptor::processData(Bytes& data) {
    // The HMAC of each slice of ciphertext runs beside the encryption of the
    // next slice; the buffer is made large enough first so that it stays put.
    constexpr std::size_t kSlice = 128 * 1024;
    std::optional<Error> failure = writeHeaderIfNeeded();
    engine_->reserve(data.size());
    std::size_t hashed = engine_->buffer().size();
    for (std::size_t at = 0; !failure && at < data.size(); at += kSlice) {
        ByteView slice = ByteView(data).subspan(at, std::min(kSlice, data.size() - at));
        std::size_t produced = engine_->buffer().size();
        failure = updateHMACAlongside(engine_->buffer().subspan(hashed), [&] { return engine_->addData(slice); });
        hashed = produced;
    }
    if (!failure && HMAC_) failure = HMAC_->update(engine_->buffer().subspan(hashed));
    if (failure) return cleanupAndNotifyWithError(cryptorError(*failure));
    emit(engine_->buffer());
    engine_->clearBuffer();
}

void CWEncryptor::processFinish() {
    // An empty input still needs its header: finish may be the first call.
    std::optional<Error> failure = writeHeaderIfNeeded();
    if (!failure) failure = engine_->finish();
    if (!failure && HMAC_) failure = HMAC_->update(engine_->buffer());
    if (failure) return cleanupAndNotifyWithError(cryptorError(*failure));
    outData().insert(outData().end(), engine_->buffer().begin(), engine_->buffer().end());
    if (HMAC_) {
        auto mac = HMAC_->finish();
        if (!mac) return cleanupAndNotifyWithError(cryptorError(mac.error()));
        outData().insert(outData().end(), mac.value().begin(), mac.value().begin() + static_cast<std::ptrdiff_t>(HMACLength()));
    }
    cleanupAndNotifyWithError(std::nullopt);
}

}  // namespace mugzap
