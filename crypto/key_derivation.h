#pragma once
// Keys from passwords: PBKDF2 for the version-2 container, and the OpenSSL
// command line's one-round MD5 derivation of key and IV.

#include "crypto/cryptor_settings.h"
#include "platform/crypto/crypto.h"

namespace mugzap {

// PBKDF2 over the password's bytes (its whole UTF-8 encoding) as the settings say.
Result<SecretBytes> deriveKey(ByteView password, ByteView salt, const CWCryptorKeyDerivationSettings& settings);

struct CWKeyPair {
    SecretBytes encryptionKey;
    SecretBytes HMACKey;
};

// Both keys of a password-based container, derived side by side on two threads:
// each derivation is deliberately slow, and they do not depend on each other.
Result<CWKeyPair> deriveKeyPair(ByteView password, ByteView encryptionSalt, ByteView HMACSalt,
                                const CWCryptorSettings& settings);

struct CWKeyAndIV {
    SecretBytes key;
    SecretBytes IV;
};

// D1 = MD5(password | salt), D(i+1) = MD5(D(i) | password | salt); the key is
// the first keySize bytes of D1 D2 ..., the IV the IVSize bytes after it.
Result<CWKeyAndIV> deriveOpenSSLKeyAndIV(ByteView password, ByteView salt, std::size_t keySize, std::size_t IVSize);

}  // namespace mugzap
