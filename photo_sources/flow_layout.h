#pragma once
// The flow layout of a grid: items of one size in rows from left to right,
// as many to a row as fit with at least the minimum spacing (the room left
// over is shared between the gaps), rows the line spacing apart, the section
// inset around them and an optional footer under the section. Plain arithmetic.

#include <cstddef>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap {

struct FlowLayout {
    Size itemSize{75, 75};
    float minimumInteritemSpacing = 18;
    float minimumLineSpacing = 20;
    float insetTop = 20, insetLeft = 20, insetBottom = 20, insetRight = 20;
    // Zero: no footer.
    Size footerReferenceSize;
};

struct FlowLayoutResult {
    std::vector<Rect> items;
    Rect footer;  // empty without one
    Size contentSize;
    std::size_t itemsPerRow = 0;
};

FlowLayoutResult layoutFlow(const FlowLayout& layout, float width, std::size_t itemCount);

}  // namespace mugzap
