#pragma once
// Turning photos upright, cropping to even sizes, cutting through masks,
// mirroring, scaling and rotating. Every operation returns a new image at
// scale 1 with orientation up and leaves its input alone; an image without
// pixels gives an empty (null) result.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging {

// Redraws the photo upright, its longer side at most maxResolution pixels.
// Throws InternalInconsistencyException("Invalid image orientation") for an
// orientation outside 0 ... 7.
Image scaleAndRotateImage(const Image& image, int maxResolution);

// Cuts the mask out of the stored bitmap: black in the mask keeps the image,
// white makes it transparent; the mask is stretched to the image.
Image maskImage(const Image& image, const Image& mask);

// Mirrored left to right.
Image flipImage(const Image& image);

// Drawn upright into a canvas of the given size.
Image resizeImage(const Image& image, Size size);

// The rectangle of the stored bitmap (pixels, origin top-left) with its width
// and height made even first; clipped to the bitmap, rounded out to whole pixels.
Image crop(const Image& image, const Rect& rect);

// Turned by angle (positive turns clockwise on screen) on a canvas that holds all of it.
Image imageRotatedByRadians(const Image& image, float angle);

// Each side whose whole part is odd loses 1.0; the fraction stays.
Size applyEvenSizeRule(Size size);

}  // namespace mugzap::imaging
