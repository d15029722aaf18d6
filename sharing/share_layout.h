#pragma once
// Where the share screen's picture and table go for a content area. The
// table keeps to a readable width, centred; the picture sits above it when
// the area is high enough to leave it room, else beside it on the left.

#include "platform/graphics/geometry.h"

namespace mugzap {

struct ShareLayout {
    Rect thumbnail;  // empty: no room for it
    Rect table;
};

inline constexpr float kMaxShareTableWidth = 600;

// The height the share table's sections take: the channels' header and rows, then the footer's section.
float shareTableHeight();

ShareLayout shareLayout(Size area, Size picture);

}  // namespace mugzap
