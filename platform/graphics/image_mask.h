#pragma once
// Cutting an image through a grey mask, the mask stretched to the image.

#include "platform/graphics/image.h"

namespace mugzap {

enum class MaskKind {
    // Samples are inverse coverage: black keeps the image, white removes it.
    ImageMask,
    // Samples are alpha: white keeps the image, black removes it.
    AlphaMask,
};

// A new bitmap of the image's size; the mask is sampled without interpolation.
// An empty mask or image gives an empty bitmap.
Bitmap applyMask(const Bitmap& image, const Bitmap& mask, MaskKind kind);

}  // namespace mugzap
