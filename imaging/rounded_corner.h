#pragma once
// Clipping images to rounded rectangles.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging {

// The image clipped to a rectangle inset by borderSize whose corners are
// rounded with radius cornerSize.
Image roundedCornerImage(const Image& image, unsigned cornerSize, unsigned borderSize);

// Adds rect to the context's path with corners of radius ovalWidth
// horizontally and ovalHeight vertically; a zero oval gives a plain rectangle.
void addRoundedRectToPath(const Rect& rect, BitmapContext& context, float ovalWidth, float ovalHeight);

}  // namespace mugzap::imaging
