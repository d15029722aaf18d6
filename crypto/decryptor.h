#pragma once
// Reads version-2 containers, with a password or with the encryption key and
// HMAC key. Plaintext is handed out as it is decrypted, before the HMAC at the
// end could be checked: a caller that needs authenticated data keeps the
// output until the operation ends without error, and discards it otherwise
// (the synchronous calls do so).

#include "crypto/cryptor.h"
#include "crypto/password_keys.h"

namespace mugzap {

class CWDecryptor : public CWCryptor {
public:
    static Result<Bytes> decryptData(ByteView data, std::string_view password);
    static Result<Bytes> decryptData(ByteView data, ByteView encryptionKey, ByteView HMACKey);
    // A password-based container whose keys come from the cache (derived there on first use
    // of the header's salts): containers that share their salts cost one derivation.
    static Result<Bytes> decryptData(ByteView data, std::shared_ptr<CWPasswordKeys> keys);

    static std::shared_ptr<CWDecryptor> create(std::string_view password, Handler handler);
    // An empty HMAC key reads a container without HMAC.
    static std::shared_ptr<CWDecryptor> create(ByteView encryptionKey, ByteView HMACKey, Handler handler);
    static std::shared_ptr<CWDecryptor> create(std::shared_ptr<CWPasswordKeys> keys, Handler handler);

protected:
    CWDecryptor(const std::string& className, Handler handler);

    // The settings for a container that starts with this preamble (version
    // and options), or nothing when we cannot read it.
    static std::optional<CWCryptorSettings> getSettings(ByteView preamble);

    // Reads the header once enough of inData has arrived, then sets up the
    // cipher and HMAC; or ends the operation when the header is wrong.
    virtual void consumeHeaderFromData();
    // Feeds ciphertext to the cipher and the HMAC; false when the operation
    // ended. With the buffer the ciphertext lies in, the HMAC keeps that as
    // long as it needs instead of copying the bytes.
    bool decryptData(ByteView ciphertext, std::optional<Bytes> owner = std::nullopt);

    void processData(Bytes& data) override;
    void processFinish() override;

    Bytes inData_;
    SecretBytes encryptionKey_;
    SecretBytes HMACKey_;
    std::optional<SecretBytes> password_;
    // Stands for the password when set; dropped with it once the header is read.
    std::shared_ptr<CWPasswordKeys> passwordKeys_;

private:
    void emitPlaintext();
};

}  // namespace mugzap
