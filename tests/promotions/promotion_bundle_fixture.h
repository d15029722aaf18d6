#pragma once
// Shipped-style bundles made in a temporary folder for the promotion tests:
// a grid of two apps with icons, a background and real PNG images, encrypted
// with the bundle password.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/files.h"
#include "sdk/promotions/vlq_promotion_bundle.h"
#include "sdk/promotions/vlq_promotion_images.h"

namespace mugzap::test {

// A small PNG: the signature and enough bytes to tell one image from another.
inline std::vector<std::uint8_t> pngBytes(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + i));
    return bytes;
}

inline nlohmann::json gridJSON() {
    return {
        {"promotion_id", 77},
        {"featured",
         {{"promotion_id", 5},
          {"itunes_id", 9001},
          {"name", "Mug Trade"},
          {"url_scheme", "mugzaptrade"},
          {"icon_url", "icons/trade.png"},
          {"price", 2.99},
          {"rating", 4.5},
          {"background_url", "background.png"},
          {"headline", "More from us"}}},
        {"grid",
         {{{"promotion_id", 6}, {"itunes_id", 9002}, {"name", "Mug Paint"}, {"icon_url", "icons/paint.png"}},
          {{"promotion_id", 7}, {"itunes_id", 9003}, {"name", "Mug Tune"}, {"icon_url", "icons/tune.png"}}}},
    };
}

// Writes the images of gridJSON() under folder.
inline void writeGridImages(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "icons");
    (void)writeFileAtomically(folder / "icons/trade.png", pngBytes(1));
    (void)writeFileAtomically(folder / "icons/paint.png", pngBytes(2));
    (void)writeFileAtomically(folder / "icons/tune.png", pngBytes(3));
    (void)writeFileAtomically(folder / "background.png", pngBytes(4));
}

// A grid bundle at folder/VLQPreloadedGrid.bundle; returns its path.
inline std::filesystem::path makeGridBundle(const std::filesystem::path& folder) {
    writeGridImages(folder / "images");
    const auto bundle = folder / vlqBundleName(VLQPromotionKind::grid);
    const auto error = vlqBuildBundle(gridJSON(), folder / "images", bundle, kVLQBundlePassword);
    return error ? std::filesystem::path() : bundle;
}

}  // namespace mugzap::test
