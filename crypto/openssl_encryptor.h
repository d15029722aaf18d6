#pragma once
// Writes the format of the OpenSSL command line (`openssl enc -aes-256-cbc
// -md md5`): "Salted__", the salt and the ciphertext, with key and IV derived
// from the password by one round of MD5; or, from a ready key and IV, the
// bare ciphertext. There is no HMAC: nothing authenticates this format.

#include "crypto/encryptor.h"

namespace mugzap {

class CWOpenSSLEncryptor : public CWEncryptor {
public:
    static Result<Bytes> encryptData(ByteView data, const CWCryptorSettings& settings, std::string_view password);
    static Result<Bytes> encryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                     ByteView IV);

    static std::shared_ptr<CWOpenSSLEncryptor> create(const CWCryptorSettings& settings, std::string_view password,
                                                      Handler handler);
    static std::shared_ptr<CWOpenSSLEncryptor> create(const CWCryptorSettings& settings, ByteView encryptionKey,
                                                      ByteView IV, Handler handler);

    Bytes header() const override;

private:
    explicit CWOpenSSLEncryptor(Handler handler);
    void startWithKeyAndIV(const CWCryptorSettings& settings, ByteView encryptionKey, ByteView IV);
};

}  // namespace mugzap
