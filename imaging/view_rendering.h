#pragma once
// Rendering a view tree to an image.

#include <optional>

#include "platform/graphics/graphics.h"
#include "platform/views/view.h"

namespace mugzap::imaging {

// The bitmap a rendering of that size goes into: each side truncated to whole
// pixels, 8-bit premultiplied RGBA, scale 1, origin top-left and y downwards;
// nothing when a side is less than a pixel. Usable on any thread.
std::optional<BitmapContext> renderingContext(Size size);

// The view and everything under it, drawn upright into a bitmap of its
// bounds' size (each side truncated to whole pixels), 8-bit premultiplied RGBA,
// at scale 1. The view's own centre and transform are not applied.
Image imageWithView(const View& view);

}  // namespace mugzap::imaging
