#pragma once
// A face's two cut-outs, made from the photo alone: the face cut out by the
// oval mask turned like the face, and that cut-out turned upright. Plain
// images and drawing, no views, so it runs on any thread (the editor's
// detection worker builds them while the main thread draws the screen).

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

namespace mugzap::editor {

struct ZaraCutouts {
    // The face crop (even-sized), transparent outside the oval, which leans like the face.
    Image cutout;
    // The cut-out turned upright on the face rectangle's size, transparent outside the oval.
    Image upright;
};

// rect: the face rectangle in the photo's points; angle: the face's tilt in the
// detector's frame (y up), so that the oval is turned by −angle on the canvas;
// mask: the oval artwork, dark where the face is kept, stretched over the rectangle.
ZaraCutouts makeZaraCutouts(const Image& photo, const Rect& rect, float angle, const Image& mask);

}  // namespace mugzap::editor
