#pragma once
// The pixels of an image turned the way its orientation says it is shown,
// moved exactly (no resampling).

#include <memory>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"

namespace mugzap {

// Shares the image's own bitmap when it is already upright.
std::shared_ptr<const Bitmap> uprightBitmap(const Image& image);

// Draws the image as a screen shows it (upright, orientation applied, top at
// rect's top) into a context whose y axis points down.
void drawImageUpright(BitmapContext& context, const Image& image, const Rect& rect);

}  // namespace mugzap
