/*
 * Caches derived key pairs by salt pair. One mutex guards a map that hands out a shared entry per
 * pair. A once_flag in each entry lets the first caller derive while later callers of that pair
 * wait and then copy the result. A failed derivation is cached like a success.
 */
#include "crypto/password_keys.h"

#include "crypto/cryptor.h"

namespace mugzap {

Result<CWSaltPair> CWSaltPair::random(const CWCryptorSettings& settings) {
    auto encryptionSalt = CWCryptor::randomDataOfLength(settings.keySettings.saltSize);
    if (!encryptionSalt) return encryptionSalt.error();
    auto HMACSalt = CWCryptor::randomDataOfLength(settings.HMACKeySettings.saltSize);
    if (!HMACSalt) return HMACSalt.error();
    return CWSaltPair{std::move(encryptionSalt).value(), std::move(HMACSalt).value()};
}

CWPasswordKeys::CWPasswordKeys(std::string_view password) : password_(secretBytes(password)) {}

Result<CWKeyPair> CWPasswordKeys::keysForSalts(ByteView encryptionSalt, ByteView HMACSalt,
                                               const CWCryptorSettings& settings) {
    Bytes pair(encryptionSalt.begin(), encryptionSalt.end());
    pair.insert(pair.end(), HMACSalt.begin(), HMACSalt.end());
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        // operator[] inserts an empty slot for a new pair, so saltPairCount counts every pair
        // asked for, including pairs whose derivation failed.
        auto& slot = entries_[pair];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    // The slow part runs outside the map's lock: only callers of the same pair wait for it.
    std::call_once(entry->once,
                   [&] { entry->keys.emplace(deriveKeyPair(view(password_), encryptionSalt, HMACSalt, settings)); });
    const Result<CWKeyPair>& keys = *entry->keys;
    if (!keys) return keys.error();
    // The keys are copied out, so the cached entry keeps its own copy and each caller owns theirs.
    return CWKeyPair{keys.value().encryptionKey, keys.value().HMACKey};
}

std::size_t CWPasswordKeys::saltPairCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace mugzap
