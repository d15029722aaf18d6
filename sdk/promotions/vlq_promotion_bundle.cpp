/*
 * Builds, reads and checks the encrypted promotion bundles. A promotion's JSON names its images by
 * relative path; vlqBundleImagePaths collects them once each, and build, check and decrypt all
 * walk that list, dealing with any path that would leave the folder. Building encrypts every
 * image, then the JSON, into a staging folder under one key pair and salt pair, and renames the
 * folder into place. Each failure maps to a numbered bundle error: 1 missing resource, 2
 * undecryptable, 3 not an object, 4 a path leaving the bundle, 5 an unreadable image, 6 a failed
 * rename.
 */
#include "sdk/promotions/vlq_promotion_bundle.h"

#include <unistd.h>

#include <set>
#include <system_error>

#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "platform/storage/files.h"

namespace mugzap {

namespace {

constexpr const char* kPromotionResource = "promotion.enc";

Error bundleError(int code, std::string description) {
    return Error{kVLQBundleErrorDomain, code, std::move(description)};
}

// Adds object[key] when it is a non-empty string not seen before. Non-objects, absent keys and
// other value types are ignored, and paths keep the order they were first met in.
void collectURL(const nlohmann::json& object, const char* key, std::vector<std::string>& paths,
                std::set<std::string>& seen) {
    if (!object.is_object()) return;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return;
    const std::string path = found->get<std::string>();
    if (!path.empty() && seen.insert(path).second) paths.push_back(path);
}

// A relative path inside the bundle: no root, no "..".
bool staysInside(const std::string& relative) {
    const std::filesystem::path path(relative);
    // "/a.png" and "" fail; so does "a/../a.png", though it ends inside, because any ".." part is
    // refused.
    if (path.is_absolute() || path.empty()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<Error> encryptInto(std::span<const std::uint8_t> plain, const std::filesystem::path& target,
                                 CWPasswordKeys& keys, const CWSaltPair& salts) {
    auto encrypted = CWEncryptor::encryptData(plain, kCWCryptorAES256Settings, keys, salts);
    if (!encrypted) return encrypted.error();
    std::error_code error;
    // A failure to make the folders is ignored here; the write that follows then reports it.
    std::filesystem::create_directories(target.parent_path(), error);
    return writeFileAtomically(target, encrypted.value());
}

}  // namespace

std::string vlqBundleName(VLQPromotionKind kind) {
    return std::string("VLQPreloaded") + (kind == VLQPromotionKind::grid ? "Grid" : "Interstitial") + ".bundle";
}

namespace {

Result<nlohmann::json> promotionFrom(const Result<std::vector<std::uint8_t>>& plain,
                                     const std::filesystem::path& bundle) {
    if (!plain) {
        // A file-domain error means the resource could not be read as a file; any other error
        // comes from decryption.
        const bool missing = plain.error().domain == kFileErrorDomain;
        return missing ? bundleError(1, "no promotion resource in " + bundle.string())
                       : bundleError(2, "the promotion resource cannot be decrypted: " + plain.error().description);
    }
    // Parsing without exceptions gives a discarded value on bad JSON; that is not an object, so it
    // becomes error 3.
    auto promotion = nlohmann::json::parse(plain.value().begin(), plain.value().end(), nullptr, false);
    if (!promotion.is_object()) return bundleError(3, "the promotion resource is not a JSON object");
    return promotion;
}

}  // namespace

Result<nlohmann::json> vlqReadBundlePromotion(const std::filesystem::path& bundle, const std::string& password) {
    // Decrypts straight from the password on each call, with no cache.
    return promotionFrom(VLQPromotionImages{{}, password}.decryptFile(bundle / kPromotionResource), bundle);
}

Result<nlohmann::json> vlqReadBundlePromotion(const std::filesystem::path& bundle, const VLQPromotionImages& images) {
    return promotionFrom(images.decryptFileThroughCache(bundle / kPromotionResource), bundle);
}

std::vector<std::string> vlqBundleImagePaths(const nlohmann::json& promotion) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    collectURL(promotion, "icon_url", paths, seen);
    // Collected in this order: the promotion's icon, the featured icon and background, each grid
    // app's icon, then every screenshot list's images.
    if (const auto featured = promotion.find("featured"); featured != promotion.end()) {
        collectURL(*featured, "icon_url", paths, seen);
        collectURL(*featured, "background_url", paths, seen);
    }
    if (const auto grid = promotion.find("grid"); grid != promotion.end() && grid->is_array())
        for (const auto& app : *grid) collectURL(app, "icon_url", paths, seen);
    if (const auto shots = promotion.find("screenshots"); shots != promotion.end() && shots->is_object())
        for (const auto& [orientation, list] : shots->items())
            if (list.is_array())
                for (const auto& shot : list) collectURL(shot, "image_url", paths, seen);
    return paths;
}

void vlqDecryptBundleImages(const std::filesystem::path& bundle, const nlohmann::json& promotion,
                            const VLQBundleDecryptPass& pass) {
    std::vector<std::string> urls;
    for (const std::string& relative : vlqBundleImagePaths(promotion))
        if (staysInside(relative)) urls.push_back(vlqFileURL(bundle / relative));
    pass.decryptImages(urls);
}

std::optional<Error> vlqBuildBundle(const nlohmann::json& promotion, const std::filesystem::path& imagesFolder,
                                    const std::filesystem::path& destination, const std::string& password) {
    if (!promotion.is_object()) return bundleError(3, "the promotion is not a JSON object");
    // Built beside the destination and renamed over it at the end, so a failure leaves nothing half made.
    // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about "." + a string.
    std::string stagingName(".");
    stagingName += destination.filename().string();
    stagingName += '.';
    stagingName += std::to_string(::getpid());
    // E.g. "out/Grid.bundle" built by process 4242 is staged at "out/.Grid.bundle.4242", in the
    // same folder as the destination.
    const std::filesystem::path staging = destination.parent_path() / stagingName;
    std::error_code ignored;
    // Clears a staging folder left behind by an earlier run.
    std::filesystem::remove_all(staging, ignored);
    // Every failure after this point goes through fail, which deletes the staging folder before
    // returning the error.
    auto fail = [&](Error error) {
        std::filesystem::remove_all(staging, ignored);
        return std::optional<Error>(std::move(error));
    };
    // Every file of the bundle shares one salt pair, each with a fresh IV: one key pair for
    // the whole bundle is as safe as one per file (see CWPasswordKeys), and a reader that
    // keeps the pair derives it once instead of once per file.
    CWPasswordKeys keys(password);
    auto salts = CWSaltPair::random(kCWCryptorAES256Settings);
    if (!salts) return fail(salts.error());
    // Images are encrypted before the JSON, and the first error stops the build at that file.
    for (const std::string& relative : vlqBundleImagePaths(promotion)) {
        if (!staysInside(relative)) return fail(bundleError(4, "the image path leaves the bundle: " + relative));
        auto image = readFile(imagesFolder / relative);
        if (!image) return fail(bundleError(5, "cannot read the image " + (imagesFolder / relative).string()));
        if (auto error = encryptInto(image.value(), staging / relative, keys, salts.value())) return fail(*error);
    }
    // The JSON is stored indented by two spaces.
    const std::string text = promotion.dump(2);
    if (auto error = encryptInto(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 staging / kPromotionResource, keys, salts.value()))
        return fail(*error);
    // The old bundle is removed before the rename, so a failed rename leaves no bundle at the
    // destination either.
    std::filesystem::remove_all(destination, ignored);
    std::error_code error;
    std::filesystem::rename(staging, destination, error);
    if (error) return fail(bundleError(6, "cannot put the bundle at " + destination.string() + ": " + error.message()));
    return std::nullopt;
}

std::vector<std::string> vlqCheckBundle(const std::filesystem::path& bundle, const std::string& password) {
    // Files that share their salts are checked with one derivation; each file is still read whole.
    const VLQBundleDecryptPass pass(VLQPromotionImages{{}, password});
    // The promotion must decrypt first, since without it the image list is unknown; its error is
    // then the only problem returned.
    auto promotion = promotionFrom(pass.images().decryptFile(bundle / kPromotionResource), bundle);
    if (!promotion) return {promotion.error().description};
    std::vector<std::string> problems;
    for (const std::string& relative : vlqBundleImagePaths(promotion.value())) {
        if (!staysInside(relative)) {
            problems.push_back(relative + ": the path leaves the bundle");
            continue;
        }
        // Tested before decrypting, so a missing file reads as "missing" rather than as a
        // decryption error.
        if (!std::filesystem::exists(bundle / relative)) {
            problems.push_back(relative + ": missing");
            continue;
        }
        auto plain = pass.images().decryptFile(bundle / relative);
        // A file that decrypts to nothing is also reported.
        if (!plain) problems.push_back(relative + ": cannot be decrypted (" + plain.error().description + ")");
        else if (plain.value().empty()) problems.push_back(relative + ": empty");
    }
    return problems;
}

}  // namespace mugzap
