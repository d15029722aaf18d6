#pragma once
// Reads the format of the OpenSSL command line (see openssl_encryptor.h) with
// the caller's settings. Without an HMAC, damaged data or a wrong password
// shows only as a padding error, and not always: check the result otherwise.

#include "crypto/decryptor.h"

namespace mugzap {

class CWOpenSSLDecryptor : public CWDecryptor {
public:
    static Result<Bytes> decryptData(ByteView data, const CWCryptorSettings& settings, std::string_view password);
    static Result<Bytes> decryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                     ByteView IV);

    static std::shared_ptr<CWOpenSSLDecryptor> create(const CWCryptorSettings& settings, std::string_view password,
                                                      Handler handler);
    // Every byte is ciphertext: there is no header.
    static std::shared_ptr<CWOpenSSLDecryptor> create(const CWCryptorSettings& settings, ByteView encryptionKey,
                                                      ByteView IV, Handler handler);

protected:
    void consumeHeaderFromData() override;

private:
    CWOpenSSLDecryptor(const CWCryptorSettings& settings, Handler handler);

    CWCryptorSettings settings_;
};

}  // namespace mugzap
