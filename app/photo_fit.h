#pragma once
// Bringing a chosen photo to the size the editor works at: upright and, when
// larger, fitted into 1024 × 1024.

#include "platform/graphics/graphics.h"

namespace mugzap {

inline constexpr int kLargestPhotoSide = 1024;

// Decodes the photo file, at a reduced size where that loses nothing after
// the fit, and returns it fitted and upright.
Result<Image> readPhotoForEditing(const std::filesystem::path& path);

// The fit rule for a photo already in memory.
Image fitPhotoForEditing(const Image& photo);

}  // namespace mugzap
