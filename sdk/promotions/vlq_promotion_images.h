#pragma once
// The encrypted files of the shipped promotion bundles and their decrypted
// copies: every file of a bundle (the "promotion" JSON and each image) is a
// version-2 container under one password, and each image is decrypted once
// into the cache folder, under its own file name in a folder of its container's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/password_keys.h"
#include "platform/runtime/error.h"

namespace mugzap {

// Shared with whoever builds the bundles (the bundle tool uses it too).
inline constexpr const char* kVLQBundlePassword = "5c0e7a9d2b4f6183a7c9e1d3f5b70a2c";

struct VLQPromotionImages {
    // Empty: $XDG_CACHE_HOME/mugzap, looked up when first needed.
    std::filesystem::path cacheFolder;
    std::string password = kVLQBundlePassword;
    // The keys of a running bundle pass (VLQBundleDecryptPass), when there is one: records
    // keep copies of this, and the keys must not outlive the pass.
    std::weak_ptr<CWPasswordKeys> passKeys{};

    std::filesystem::path folder() const;
    // Where the decrypted copy of an encrypted file goes; empty without a name or a cache folder.
    std::filesystem::path copyPath(const std::filesystem::path& encrypted) const;
    // The cached copy's file URL, also when the file could not be decrypted and is absent
    // (an image view then keeps its placeholder). The copy is written atomically.
    std::string decryptedImageURL(const std::string& encryptedFileURL) const;
    // The plain bytes of one encrypted file, or why there are none.
    Result<std::vector<std::uint8_t>> decryptFile(const std::filesystem::path& path) const;
    // The same, kept in the cache under the SHA-256 of the encrypted bytes: a second read of an
    // unchanged file skips the two key derivations (most of the cost), a changed file is decrypted anew.
    Result<std::vector<std::uint8_t>> decryptFileThroughCache(const std::filesystem::path& path) const;
};

// One reading of a bundle: while it lives, the files decrypted through images() share
// the keys of their salt pair, so a bundle whose files share their salts (as the bundle
// tool writes them) costs one pair of key derivations, and an older bundle no more than before.
class VLQBundleDecryptPass {
public:
    explicit VLQBundleDecryptPass(const VLQPromotionImages& images);
    VLQBundleDecryptPass(const VLQBundleDecryptPass&) = delete;
    VLQBundleDecryptPass& operator=(const VLQBundleDecryptPass&) = delete;

    const VLQPromotionImages& images() const { return images_; }
    const CWPasswordKeys& keys() const { return *keys_; }

    // Decrypts the encrypted files (file URLs) into the cache side by side, a few at a time, so
    // that a record made afterwards finds every copy there. Each file costs little once the keys
    // are known; what is left is mostly waiting, which files decrypted together share.
    void decryptImages(const std::vector<std::string>& encryptedFileURLs) const;

private:
    std::shared_ptr<CWPasswordKeys> keys_;
    VLQPromotionImages images_;
};

// file:///a%20b of /a b, and back; the path is empty for anything but a local file URL.
std::string vlqFileURL(const std::filesystem::path& path);
std::filesystem::path vlqFilePath(const std::string& fileURL);

}  // namespace mugzap
