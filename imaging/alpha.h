#pragma once
// Alpha channels and transparent borders.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging {

// True when the bitmap's alpha component carries information.
bool hasAlpha(const Image& image);

// The image itself when it has alpha, else a copy of its bitmap with an alpha channel.
Image imageWithAlpha(const Image& image);

// The image enlarged by a transparent frame borderSize pixels wide on every side.
Image transparentBorderImage(const Image& image, unsigned borderSize);

// A grey bitmap of size: black, with white inside the frame borderSize wide.
Bitmap newBorderMask(unsigned borderSize, Size size);

}  // namespace mugzap::imaging
