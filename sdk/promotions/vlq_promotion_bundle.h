#pragma once
// The shipped promotion bundles: a folder "VLQPreloadedGrid.bundle" or
// "VLQPreloadedInterstitial.bundle" holding "promotion.enc" (the promotion's
// JSON object) and the images its URLs name by relative path, every file a
// version-2 container under the bundle password. Built by the bundle tool,
// read by the manager's preload.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/error.h"
#include "sdk/promotions/vlq_promotion_app.h"
#include "sdk/promotions/vlq_promotion_images.h"

namespace mugzap {

inline constexpr const char* kVLQBundleErrorDomain = "com.velqor.sdk.bundle";

// "VLQPreloadedGrid.bundle" or "VLQPreloadedInterstitial.bundle".
std::string vlqBundleName(VLQPromotionKind kind);

// The promotion's JSON object, decrypted; an error when the resource is missing,
// cannot be decrypted or is not a JSON object.
Result<nlohmann::json> vlqReadBundlePromotion(const std::filesystem::path& bundle, const std::string& password);
// The same through the image cache: an unchanged bundle is decrypted once (see decryptFileThroughCache).
Result<nlohmann::json> vlqReadBundlePromotion(const std::filesystem::path& bundle, const VLQPromotionImages& images);

// The relative image paths a promotion's JSON names (icons, background, screenshots), each once.
std::vector<std::string> vlqBundleImagePaths(const nlohmann::json& promotion);

// Decrypts every image the promotion names into the pass's cache, several side by side: the
// record built from it afterwards (through the pass) then finds each copy made.
void vlqDecryptBundleImages(const std::filesystem::path& bundle, const nlohmann::json& promotion,
                            const VLQBundleDecryptPass& pass);

// Encrypts the JSON and every image it names (found under imagesFolder) into a new
// bundle folder at destination, replacing one that is there. Nothing is left at
// destination when it fails.
std::optional<Error> vlqBuildBundle(const nlohmann::json& promotion, const std::filesystem::path& imagesFolder,
                                    const std::filesystem::path& destination, const std::string& password);

// What is wrong with a bundle, one line each; empty for a sound one.
std::vector<std::string> vlqCheckBundle(const std::filesystem::path& bundle, const std::string& password);

}  // namespace mugzap
