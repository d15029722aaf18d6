/*
 * Builds the streaming AES-CBC cipher for one cryptor from its settings and moves every cipher
 * failure into the container library's error domain. addData and finish report only success or
 * failure. The bytes they produce stay in the context's pending output, where buffer() reads them.
 */
#include "crypto/cryptor_engine.h"

#include "crypto/cryptor_error.h"

namespace mugzap {

Result<CWCryptorEngine> CWCryptorEngine::create(CipherOperation operation, const CWCryptorSettings& settings,
                                                ByteView key, ByteView IV) {
    // A non-AES algorithm or ECB mode is reported as unimplemented. This check runs before the
    // option check below, so ECB gets this status rather than paramError.
    if (settings.algorithm != kCWCryptorAlgorithmAES || (settings.options & kCWCryptorOptionECBMode) != 0)
        return cryptorError(cryptoError(CryptoStatus::unimplemented));
    // Any option bit other than padding and ECB is a parameter error: options 4 fails here.
    if (settings.blockSize != kAesBlockSize ||
        (settings.options & ~(kCWCryptorOptionPKCS7Padding | kCWCryptorOptionECBMode)) != 0)
        return cryptorError(cryptoError(CryptoStatus::paramError));
    bool padding = (settings.options & kCWCryptorOptionPKCS7Padding) != 0;
    auto cryptor = AesCbcContext::create(operation, key, IV, padding);
    if (!cryptor) return cryptorError(cryptor.error());
    return CWCryptorEngine(std::move(cryptor).value());
}

std::optional<Error> CWCryptorEngine::addData(ByteView data) {
    // The count of bytes produced is dropped, because the output collects in the pending buffer.
    auto produced = cryptor_.update(data);
    if (!produced) return cryptorError(produced.error());
    return std::nullopt;
}

std::optional<Error> CWCryptorEngine::finish() {
    auto produced = cryptor_.finish();
    if (!produced) return cryptorError(produced.error());
    return std::nullopt;
}

}  // namespace mugzap
