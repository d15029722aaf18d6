#pragma once
// Where the home screen's pieces go for a content area: the portrait
// arrangement stacks the logo, the middle picture and the row of photo
// sources; a landscape area puts the logo on top, the middle picture on the
// left and the sources on the right, so that nothing has to shrink.

#include <array>

#include "platform/graphics/geometry.h"

namespace mugzap {

struct HomeLayout {
    Rect logo;
    Rect middle;
    // The camera, the library and the social network, in that order.
    std::array<Rect, 3> sources;
};

// The source buttons' side; the artwork is drawn at it.
inline constexpr float kHomeSourceSide = 88;
// The strip along the bottom that the promotion drawer's handle rests on (its height):
// nothing of the home screen lies there, so the handle hides and takes no touch of it.
inline constexpr float kHomeBottomReserve = 35;

HomeLayout homeLayout(Size area);

}  // namespace mugzap
