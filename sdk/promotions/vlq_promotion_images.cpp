#include "sdk/promotions/vlq_promotion_images.h"

#include <glib.h>

#include <memory>
#include <system_error>

#include "crypto/decryptor.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/files.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

std::string vlqFileURL(const std::filesystem::path& path) {
    GError* error = nullptr;
    std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(std::filesystem::absolute(path).c_str(), nullptr,
                                                                    &error),
                                                  g_free);
    if (error) g_error_free(error);
    return uri ? std::string(uri.get()) : std::string();
}

std::filesystem::path vlqFilePath(const std::string& fileURL) {
    GError* error = nullptr;
    std::unique_ptr<gchar, decltype(&g_free)> path(g_filename_from_uri(fileURL.c_str(), nullptr, &error), g_free);
    if (error) g_error_free(error);
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

std::filesystem::path VLQPromotionImages::folder() const {
    return cacheFolder.empty() ? cacheDirectory() : cacheFolder;
}

VLQBundleDecryptPass::VLQBundleDecryptPass(const VLQPromotionImages& images)
    : keys_(std::make_shared<CWPasswordKeys>(images.password)), images_(images) {
    images_.passKeys = keys_;
}

namespace {

Result<std::vector<std::uint8_t>> decrypted(const std::vector<std::uint8_t>& encrypted,
                                            const VLQPromotionImages& images) {
    if (auto keys = images.passKeys.lock()) return CWDecryptor::decryptData(encrypted, std::move(keys));
    return CWDecryptor::decryptData(encrypted, images.password);
}

}  // namespace

Result<std::vector<std::uint8_t>> VLQPromotionImages::decryptFile(const std::filesystem::path& path) const {
    auto encrypted = readFile(path);
    if (!encrypted) return encrypted.error();
    return decrypted(encrypted.value(), *this);
}

Result<std::vector<std::uint8_t>> VLQPromotionImages::decryptFileThroughCache(const std::filesystem::path& path) const {
    auto encrypted = readFile(path);
    if (!encrypted) return encrypted.error();
    auto digest = mugzap::digest(DigestAlgorithm::sha256, encrypted.value());
    const std::filesystem::path cache = folder();
    if (!digest || cache.empty()) return decrypted(encrypted.value(), *this);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "decrypted-";
    for (const std::uint8_t byte : digest.value()) name.append({kHex[byte >> 4], kHex[byte & 15]});
    const std::filesystem::path copy = cache / name;
    if (auto cached = readFile(copy)) return cached;
    auto plain = decrypted(encrypted.value(), *this);
    if (plain) {
        std::error_code error;
        std::filesystem::create_directories(cache, error);
        (void)writeNewFileAtomically(copy, plain.value());
    }
    return plain;
}

std::string VLQPromotionImages::decryptedImageURL(const std::string& encryptedFileURL) const {
    const std::filesystem::path encrypted = vlqFilePath(encryptedFileURL);
    const std::filesystem::path cache = folder();
    if (encrypted.filename().empty() || cache.empty()) return {};
    const std::filesystem::path copy = cache / encrypted.filename();
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    if (!std::filesystem::exists(copy, error)) {
        // A copy another process wrote meanwhile is as good as ours: keep it.
        if (auto plain = decryptFile(encrypted)) (void)writeNewFileAtomically(copy, plain.value());
    }
    return vlqFileURL(copy);
}

}  // namespace mugzap
