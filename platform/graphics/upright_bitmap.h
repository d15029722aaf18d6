#pragma once
// The pixels of an image turned the way its orientation says it is shown,
// moved exactly (no resampling).

#include <memory>

#include "platform/graphics/image.h"

namespace mugzap {

// Shares the image's own bitmap when it is already upright.
std::shared_ptr<const Bitmap> uprightBitmap(const Image& image);

}  // namespace mugzap
