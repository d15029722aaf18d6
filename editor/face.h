#pragma once
// What the editor keeps of the faces found in the photo (the "Zaras") and of
// the copies a bombing pastes over them. The views still carry the tags the
// editor's screen is known by; the editor's state is this model, not those tags.

#include <cstddef>
#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/image_view.h"

namespace mugzap {

struct Face {
    // The face's tilt as its tag: 0 ... 359 degrees.
    int angleTag = 0;
    // The upright cut-out a bombing pastes over the other faces.
    Image upright;
    // Where the face is on the canvas (never shown): a copy is sized and centred from it.
    std::shared_ptr<View> place;
    // The in-place cut-out over the photo, shrunk while a copy covers it.
    std::shared_ptr<ImageView> inPlace;
};

// A copy pasted over a face.
struct PastedCopy {
    std::shared_ptr<ImageView> view;
    // The face it covers, an index into the editor's faces.
    std::size_t coveredFace = 0;
    // The face it is a copy of.
    std::size_t sourceFace = 0;
    // Mirrored by the user an odd number of times.
    bool mirrored = false;
};

}  // namespace mugzap
