#pragma once
// Reducing a bitmap by any factor in two separable passes: the fast path of
// high-quality resizes that shrink a picture a good deal.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// The bitmap scaled to width × height, neither larger than its own side, each
// output pixel a Catmull-Rom-weighted mean of the source pixels under it (the
// filter widened by the reduction, edge pixels extended), rounded to bytes.
// Premultiplied pixels are filtered as they are stored; alpha comes along.
// Rows are split over `threads` (see threadsFor()).
Bitmap reducedBitmap(const Bitmap& source, int width, int height, unsigned threads);

}  // namespace mugzap::imaging::filters
