#include "sdk/promotions/vlq_promotion_images.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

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

void VLQBundleDecryptPass::decryptImages(const std::vector<std::string>& encryptedFileURLs) const {
    // Copies made earlier need no thread: a cached bundle costs a look at each name.
    std::vector<std::string> missing;
    const std::filesystem::path cache = images_.folder();
    if (cache.empty()) return;  // nowhere to keep copies: nothing to do ahead
    for (const std::string& url : encryptedFileURLs) {
        std::error_code error;
        if (!std::filesystem::exists(cache / vlqFilePath(url).filename(), error)) missing.push_back(url);
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < missing.size(); i = next++) (void)images_.decryptedImageURL(missing[i]);
    };
    const std::size_t workers = std::min<std::size_t>(missing.size(), 4);
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to spare: this one does the rest
        }
    }
    work();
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
