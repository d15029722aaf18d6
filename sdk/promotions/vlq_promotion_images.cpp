/*
 * Converts between local paths and file URLs through GLib, and decrypts bundle files either to
 * bytes or into cached copies under the cache folder. Every decryption goes through decrypted().
 * That function uses a live VLQBundleDecryptPass's shared keys while the weak pointer still
 * resolves, and otherwise the password. decryptImages prepares the per-image copies on up to four
 * threads, so decryptedImageURL later finds them already there. decryptFileThroughCache keeps
 * whole-file results keyed by the SHA-256 of the encrypted bytes.
 */
#include "sdk/promotions/vlq_promotion_images.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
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
    // The path is made absolute first because g_filename_to_uri accepts only absolute paths; on
    // failure the URL is empty.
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
    // When this is empty, copyPath gives no path and decryptFileThroughCache decrypts without
    // keeping anything.
    return cacheFolder.empty() ? cacheDirectory() : cacheFolder;
}

VLQBundleDecryptPass::VLQBundleDecryptPass(const VLQPromotionImages& images)
    : keys_(std::make_shared<CWPasswordKeys>(images.password)), images_(images) {
    // keys_ is declared before images_, so it already exists when the copy of images takes its
    // weak reference; records made from images() share the keys only while this pass lives.
    images_.passKeys = keys_;
}

void VLQBundleDecryptPass::decryptImages(const std::vector<std::string>& encryptedFileURLs) const {
    // Copies made earlier need no thread: a cached bundle costs a look at each name.
    std::vector<std::string> missing;
    if (images_.folder().empty()) return;  // nowhere to keep copies: nothing to do ahead
    for (const std::string& url : encryptedFileURLs) {
        const std::filesystem::path copy = images_.copyPath(vlqFilePath(url));
        std::error_code error;
        if (!copy.empty() && !std::filesystem::exists(copy, error)) missing.push_back(url);
    }
    // Each thread claims the next index from the atomic counter, so every missing file is
    // decrypted once; the calling thread works too, so at most three extra threads start, and none
    // for a single file.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < missing.size(); i = next++) (void)images_.decryptedImageURL(missing[i]);
    };
    const std::size_t workers = std::min<std::size_t>(missing.size(), 4);
    // Declared after missing and next: the jthreads join as this vector is destroyed, before the
    // data they reference goes away.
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

// Lower-case hex of the first count bytes, bounded by the vector's size: {0xab, 0x01} with count 1
// gives "ab".
std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < std::min(count, bytes.size()); ++i)
        text.append({kHex[bytes[i] >> 4], kHex[bytes[i] & 15]});
    return text;
}

// A container's version, options, salts and IV: drawn afresh each time a file is encrypted.
constexpr std::size_t kContainerHeaderLength = 34;

Result<std::vector<std::uint8_t>> decrypted(const std::vector<std::uint8_t>& encrypted,
                                            const VLQPromotionImages& images) {
    // Once the pass is gone the weak pointer is empty, and the keys are derived from the password
    // again.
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
    // A 32-byte SHA-256 gives "decrypted-" followed by 64 hex characters.
    const std::filesystem::path copy = cache / ("decrypted-" + hex(digest.value(), digest.value().size()));
    if (auto cached = readFile(copy)) return cached;
    auto plain = decrypted(encrypted.value(), *this);
    // A failed decryption leaves no copy; a failed write is ignored and the bytes are still
    // returned.
    if (plain) {
        std::error_code error;
        std::filesystem::create_directories(cache, error);
        (void)writeNewFileAtomically(copy, plain.value());
    }
    return plain;
}

std::filesystem::path VLQPromotionImages::copyPath(const std::filesystem::path& encrypted) const {
    const std::filesystem::path cache = folder();
    if (encrypted.filename().empty() || cache.empty()) return {};
    // Named after the container's header, which each encryption draws afresh: a bundle replaced by
    // a newer one, or another bundle's image of the same name, never finds this copy.
    std::vector<std::uint8_t> header(kContainerHeaderLength);
    std::ifstream file(encrypted, std::ios::binary);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // A file shorter than the header, or an unreadable one, is hashed on what was actually read;
    // an empty read hashes zero bytes.
    header.resize(file ? header.size() : static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    auto digest = mugzap::digest(DigestAlgorithm::sha256, header);
    // Eight digest bytes give 16 hex characters, so the copy lands in "vlq-" plus those 16
    // characters, under the encrypted file's own name.
    const std::string source = digest ? hex(digest.value(), 8) : std::string("unknown");
    return cache / ("vlq-" + source) / encrypted.filename();
}

std::string VLQPromotionImages::decryptedImageURL(const std::string& encryptedFileURL) const {
    const std::filesystem::path encrypted = vlqFilePath(encryptedFileURL);
    const std::filesystem::path copy = copyPath(encrypted);
    if (copy.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(copy.parent_path(), error);
    if (!std::filesystem::exists(copy, error)) {
        // A copy another process wrote meanwhile is as good as ours: keep it.
        if (auto plain = decryptFile(encrypted)) (void)writeNewFileAtomically(copy, plain.value());
    }
    return vlqFileURL(copy);
}

}  // namespace mugzap
