#pragma once
// Pasting a face over another so that it matches: the copy's colours and
// brightness brought to those of the face it covers, and its edge blended
// into the photo by solving for a smooth correction inside its oval.

#include "platform/graphics/image.h"

namespace mugzap::imaging {

// Where a copy's picture lands on the photo (photo pixels, origin top-left):
// the centre of the picture goes to centre, each of its pixels covers scale
// photo pixels, and it is turned by angle (radians, clockwise on screen).
struct CopyPlacement {
    Point centre;
    float scale = 1;
    float angle = 0;
};

// The copy (transparent outside its oval) with the same alpha, its colours
// matched in Lab to the photo under its oval and its edge blended so that it
// meets the photo without a seam. An empty copy or photo is returned unchanged.
Image blendedCopy(const Image& copy, const Image& photo, const CopyPlacement& placement);

}  // namespace mugzap::imaging
