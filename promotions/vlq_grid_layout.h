#pragma once
// The arithmetic of a paged grid: C columns by R rows make a page, pages lie
// side by side (or one under the other when scrolling vertically), and within
// a page the items fill row by row. Plain values, so that the grid view and
// its tests share one set of rules.

#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap {

enum class VLQGridScrollingDirection : int { Horizontal = 0, Vertical = 1 };

struct VLQGridLayout {
    int columns = 0;
    int rows = 0;
    int count = 0;
    Size scrollSize;
    VLQGridScrollingDirection direction = VLQGridScrollingDirection::Horizontal;

    int itemsPerPage() const { return columns * rows; }
    int numberOfPages() const;
    Size itemSize() const;
    // Zero when the grid has no columns or rows.
    Point originForItemAtIndex(int index) const;
    // -1 for a point outside the content or past the last item.
    int itemIndexForOrigin(Point point) const;
    Size contentSize() const;
    int currentPage(Point contentOffset) const;
    // The scroll view's rectangle, one item longer in the scrolling direction.
    Rect visibleRect(Point contentOffset) const;
    // Every item that shows, or is about to, with the content scrolled to offset.
    std::vector<int> validItemsForOffset(Point offset) const;
};

}  // namespace mugzap
