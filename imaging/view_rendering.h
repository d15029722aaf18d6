#pragma once
// Rendering a view tree to an image.

#include "platform/graphics.h"
#include "platform/views/view.h"

namespace mugzap::imaging {

// The view and everything under it, drawn upright into a bitmap of its
// bounds' size (each side truncated to whole pixels), 8-bit premultiplied RGBA,
// at scale 1. The view's own centre and transform are not applied.
Image imageWithView(const View& view);

}  // namespace mugzap::imaging
