#include "crypto/decryptor.h"

#include <utility>

#include "crypto/container_format.h"
#include "crypto/cryptor_error.h"
#include "crypto/key_derivation.h"

namespace mugzap {

CWDecryptor::CWDecryptor(const std::string& className, Handler handler) : CWCryptor(className, std::move(handler)) {}

Result<Bytes> CWDecryptor::decryptData(ByteView data, std::string_view password) {
    return synchronousResultForCryptor(create(password, nullptr), data);
}

Result<Bytes> CWDecryptor::decryptData(ByteView data, ByteView encryptionKey, ByteView HMACKey) {
    return synchronousResultForCryptor(create(encryptionKey, HMACKey, nullptr), data);
}

Result<Bytes> CWDecryptor::decryptData(ByteView data, std::shared_ptr<CWPasswordKeys> keys) {
    return synchronousResultForCryptor(create(std::move(keys), nullptr), data);
}

std::shared_ptr<CWDecryptor> CWDecryptor::create(std::shared_ptr<CWPasswordKeys> keys, Handler handler) {
    std::shared_ptr<CWDecryptor> decryptor(new CWDecryptor("CWDecryptor", std::move(handler)));
    decryptor->passwordKeys_ = std::move(keys);
    return decryptor;
}

std::shared_ptr<CWDecryptor> CWDecryptor::create(std::string_view password, Handler handler) {
    std::shared_ptr<CWDecryptor> decryptor(new CWDecryptor("CWDecryptor", std::move(handler)));
    decryptor->password_ = secretBytes(password);
    return decryptor;
}

std::shared_ptr<CWDecryptor> CWDecryptor::create(ByteView encryptionKey, ByteView HMACKey, Handler handler) {
    std::shared_ptr<CWDecryptor> decryptor(new CWDecryptor("CWDecryptor", std::move(handler)));
    decryptor->encryptionKey_ = secretBytes(encryptionKey);
    decryptor->HMACKey_ = secretBytes(HMACKey);
    return decryptor;
}

std::optional<CWCryptorSettings> CWDecryptor::getSettings(ByteView preamble) {
    // Only the version is checked: of the options, bit 0 alone counts and the others are ignored.
    if (preamble.size() < kCWPreambleLength || preamble[0] != kCWContainerVersion) return std::nullopt;
    return kCWCryptorAES256Settings;
}

void CWDecryptor::consumeHeaderFromData() {
    if (inData_.size() < kCWPreambleLength) return;
    auto settings = getSettings(ByteView(inData_).first(kCWPreambleLength));
    if (!settings) return cleanupAndNotifyWithError(cryptorError(kCWCryptorErrorUnknownHeader));
    setOptions(inData_[1]);
    bool passwordBased = (options() & kCWOptionPasswordBased) != 0;
    std::size_t encryptionSaltSize = passwordBased ? settings->keySettings.saltSize : 0;
    std::size_t HMACSaltSize = passwordBased ? settings->HMACKeySettings.saltSize : 0;
    std::size_t headerLength = kCWPreambleLength + encryptionSaltSize + HMACSaltSize + settings->IVSize;
    if (inData_.size() < headerLength) return;

    Bytes header(inData_.begin(), inData_.begin() + static_cast<std::ptrdiff_t>(headerLength));
    inData_.erase(inData_.begin(), inData_.begin() + static_cast<std::ptrdiff_t>(headerLength));
    ByteView fields = ByteView(header).subspan(kCWPreambleLength);
    ByteView encryptionSalt = fields.first(encryptionSaltSize);
    ByteView HMACSalt = fields.subspan(encryptionSaltSize, HMACSaltSize);
    ByteView IV = fields.subspan(encryptionSaltSize + HMACSaltSize, settings->IVSize);

    // Keys from an empty password would let anyone forge a container that a
    // key holder accepts: the header must say what this decryptor was made with.
    const bool havePassword = password_.has_value() || passwordKeys_ != nullptr;
    if (passwordBased != havePassword) {
        password_.reset();
        passwordKeys_.reset();
        encryptionKey_ = SecretBytes{};
        HMACKey_ = SecretBytes{};
        return cleanupAndNotifyWithError(cryptorError(kCWCryptorErrorKeyKindMismatch));
    }
    if (passwordBased) {
        std::optional<Result<CWKeyPair>> keys;
        if (passwordKeys_) {
            keys.emplace(passwordKeys_->keysForSalts(encryptionSalt, HMACSalt, *settings));
        } else {
            SecretBytes password = std::move(*password_);
            password_.reset();
            keys.emplace(deriveKeyPair(view(password), encryptionSalt, HMACSalt, *settings));
        }
        passwordKeys_.reset();
        if (!*keys) return cleanupAndNotifyWithError(keys->error());
        encryptionKey_ = std::move(keys->value().encryptionKey);
        HMACKey_ = std::move(keys->value().HMACKey);
    }
    password_.reset();

    auto engine = CWCryptorEngine::create(CipherOperation::decrypt, *settings, view(encryptionKey_), IV);
    encryptionKey_ = SecretBytes{};
    if (!engine) return cleanupAndNotifyWithError(engine.error());
    engine_ = std::move(engine).value();

    if (!HMACKey_.empty()) {
        auto context = HmacContext::create(DigestAlgorithm::sha256, view(HMACKey_));
        HMACKey_ = SecretBytes{};
        if (!context) return cleanupAndNotifyWithError(cryptorError(context.error()));
        startHMAC(std::move(context).value(), CWHMACLane::Recycling::drop);
        setHMACLength(settings->HMACLength);
        HMAC_->update(header);
    }
}

bool CWDecryptor::decryptData(ByteView ciphertext, std::optional<Bytes> owner) {
    if (auto failure = engine_->addData(ciphertext)) {
        cleanupAndNotifyWithError(*failure);
        return false;
    }
    if (!HMAC_) return true;
    // The cipher is done with the bytes: the HMAC catches up on its own thread
    // while this one emits the plaintext and goes on, taking the owner over
    // rather than copying a piece it would otherwise have to wait for.
    if (owner) HMAC_->update(std::move(*owner), ciphertext);
    else HMAC_->update(ciphertext);
    return true;
}

void CWDecryptor::emitPlaintext() {
    emit(engine_->buffer());
    engine_->clearBuffer();
}

void CWDecryptor::processData(Bytes& data) {
    if (!engine_) {
        inData_.insert(inData_.end(), data.begin(), data.end());
        consumeHeaderFromData();
        if (!engine_ || isFinished()) return;
        // What follows the header is ciphertext like that of any later piece.
        data = std::exchange(inData_, Bytes{});
    }
    // The last `held` bytes of the input so far may be the HMAC: they wait in
    // inData, which never holds more than that between pieces.
    std::size_t held = HMACLength();
    if (inData_.size() + data.size() <= held) {
        inData_.insert(inData_.end(), data.begin(), data.end());
        return;
    }
    if (data.size() >= held) {
        std::size_t ready = data.size() - held;
        Bytes tail(data.begin() + static_cast<std::ptrdiff_t>(ready), data.end());
        ByteView ciphertext = ByteView(data).first(ready);
        if (!decryptData(inData_) || !decryptData(ciphertext, std::move(data))) return;
        inData_ = std::move(tail);
    } else {
        inData_.insert(inData_.end(), data.begin(), data.end());
        std::size_t ready = inData_.size() - held;
        if (!decryptData(ByteView(inData_).first(ready))) return;
        inData_.erase(inData_.begin(), inData_.begin() + static_cast<std::ptrdiff_t>(ready));
    }
    emitPlaintext();
}

void CWDecryptor::processFinish() {
    // Without a whole header, or with fewer bytes than the HMAC after it, the
    // container was cut short: that is a failure, not an empty plaintext.
    if (!engine_ || inData_.size() < HMACLength())
        return cleanupAndNotifyWithError(cryptorError(kCWCryptorErrorTruncatedData));
    std::optional<Error> cipherFailure = engine_->finish();
    if (HMAC_) {
        // The HMAC is checked before the padding is looked at, so that damaged
        // data never tells apart a bad padding from a bad HMAC.
        auto mac = HMAC_->finish();
        if (!mac) return cleanupAndNotifyWithError(cryptorError(mac.error()));
        if (!constantTimeEquals(ByteView(mac.value()).first(HMACLength()), inData_))
            return cleanupAndNotifyWithError(cryptorError(kCWCryptorErrorHMACMismatch));
    }
    if (cipherFailure) return cleanupAndNotifyWithError(*cipherFailure);
    outData().insert(outData().end(), engine_->buffer().begin(), engine_->buffer().end());
    cleanupAndNotifyWithError(std::nullopt);
}

}  // namespace mugzap
