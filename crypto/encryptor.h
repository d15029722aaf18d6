#pragma once
// Writes version-2 containers: from a password (both keys derived with
// PBKDF2 from random salts, or from given salts through a key cache) or from a
// ready encryption key and HMAC key.

#include "crypto/cryptor.h"
#include "crypto/password_keys.h"

namespace mugzap {

class CWEncryptor : public CWCryptor {
public:
    static Result<Bytes> encryptData(ByteView data, const CWCryptorSettings& settings, std::string_view password);
    static Result<Bytes> encryptData(ByteView data, const CWCryptorSettings& settings, ByteView encryptionKey,
                                     ByteView HMACKey);
    // A password-based container under the given salts, its keys taken from (or derived
    // into) the cache; the IV is fresh as always (see CWPasswordKeys).
    static Result<Bytes> encryptData(ByteView data, const CWCryptorSettings& settings, CWPasswordKeys& keys,
                                     const CWSaltPair& salts);

    static std::shared_ptr<CWEncryptor> create(const CWCryptorSettings& settings, std::string_view password,
                                               Handler handler);
    // An empty HMAC key makes a container without HMAC.
    static std::shared_ptr<CWEncryptor> create(const CWCryptorSettings& settings, ByteView encryptionKey,
                                               ByteView HMACKey, Handler handler);
    static std::shared_ptr<CWEncryptor> create(const CWCryptorSettings& settings, CWPasswordKeys& keys,
                                               const CWSaltPair& salts, Handler handler);

    // Version, options, the salts when there are any, and the IV.
    virtual Bytes header() const;

protected:
    CWEncryptor(const std::string& className, Handler handler);

    // Sets up HMAC and cipher; on failure the operation ends at once.
    void startWithKeys(const CWCryptorSettings& settings, ByteView encryptionKey, ByteView HMACKey);
    // The same for a password-based container with these salts and their keys.
    void startWithPasswordKeys(const CWCryptorSettings& settings, const CWSaltPair& salts,
                               const Result<CWKeyPair>& keys);

    void processData(Bytes& data) override;
    void processFinish() override;

    Bytes encryptionSalt_;
    Bytes HMACSalt_;
    Bytes IV_;

private:
    void writeHeaderIfNeeded();

    bool haveWrittenHeader_ = false;
};

}  // namespace mugzap
