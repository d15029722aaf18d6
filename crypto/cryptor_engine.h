#pragma once
// The cipher of one cryptor: a streaming AES-CBC context for one direction
// and the reusable buffer its output accumulates in.

#include <optional>

#include "crypto/cryptor_settings.h"
#include "platform/crypto/crypto.h"

namespace mugzap {

class CWCryptorEngine {
public:
    // Fails, in our error domain with the cipher's status as code, for settings,
    // key or IV the cipher does not take.
    static Result<CWCryptorEngine> create(CipherOperation operation, const CWCryptorSettings& settings, ByteView key,
                                          ByteView IV);

    // Runs the cipher over data; the output joins buffer().
    std::optional<Error> addData(ByteView data);
    // The last output: the padding block when encrypting, the last plaintext
    // block without its padding when decrypting. It joins buffer().
    std::optional<Error> finish();

    ByteView buffer() const { return cryptor_.pendingOutput(); }
    void clearBuffer() { cryptor_.clearPendingOutput(); }
    // Hands over the buffer and goes on, empty, in spare: see AesCbcContext::exchangeBuffer.
    Bytes exchangeBuffer(Bytes spare) { return cryptor_.exchangeBuffer(std::move(spare)); }

private:
    explicit CWCryptorEngine(AesCbcContext cryptor) : cryptor_(std::move(cryptor)) {}
    AesCbcContext cryptor_;
};

}  // namespace mugzap
