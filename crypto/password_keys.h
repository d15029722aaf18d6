#pragma once
// The two keys of password-based containers, kept by salt pair. Containers
// that share their salts are then read (or written) with one pair of PBKDF2
// runs instead of one pair each: the runs are the whole cost of a small file.
// Writing several containers under the same salts is sound as long as each has
// its own random IV (which every container gets): AES-CBC under one key with
// fresh IVs is how any stream of messages is encrypted, and each HMAC covers
// its IV. The format does not change: any reader derives the same keys from
// the salts it finds in the header.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "crypto/cryptor_settings.h"
#include "crypto/key_derivation.h"
#include "platform/crypto/crypto.h"

namespace mugzap {

struct CWSaltPair {
    Bytes encryptionSalt;
    Bytes HMACSalt;

    // Fresh random salts of the sizes the settings ask for.
    static Result<CWSaltPair> random(const CWCryptorSettings& settings);
};

class CWPasswordKeys {
public:
    explicit CWPasswordKeys(std::string_view password);
    CWPasswordKeys(const CWPasswordKeys&) = delete;
    CWPasswordKeys& operator=(const CWPasswordKeys&) = delete;

    // The keys for these salts under the settings' derivations: derived on the
    // first call for the pair, the same ones after. Callable from any thread;
    // a caller with another pair does not wait for this pair's derivation.
    Result<CWKeyPair> keysForSalts(ByteView encryptionSalt, ByteView HMACSalt, const CWCryptorSettings& settings);

    // How many salt pairs have been asked for so far.
    std::size_t saltPairCount() const;

private:
    struct Entry {
        std::once_flag once;
        std::optional<Result<CWKeyPair>> keys;
    };

    const SecretBytes password_;
    mutable std::mutex mutex_;
    // Keyed by the encryption salt followed by the HMAC salt.
    std::map<Bytes, std::shared_ptr<Entry>> entries_;
};

}  // namespace mugzap
