#pragma once
// The pictures the share screen sends: the watermarked picture, and the
// square-ish picture the photo-sharing app wants.

#include "platform/graphics/graphics.h"

namespace mugzap {

// The photo-sharing app's side: smaller pictures are scaled up to fill it, taller ones cut to a square.
inline constexpr float kInstagramSide = 612;

// Where the watermark goes on a picture: across the full width at the bottom, keeping its proportions.
Rect watermarkRect(Size picture, Size watermark);

// The picture at its size (scale 1) with the watermark drawn over its bottom edge.
Image watermarkImage(const Image& picture, const Image& watermark);

// Filled into 612 × 612 when narrower or lower than that; then, when the picture
// was taller than wide, cut to 612 × 612 at the left, halfway down.
Image instagramPicture(const Image& picture);

}  // namespace mugzap
