/*
 * Paged-grid arithmetic on plain fields: the item size comes from dividing the scroll size by
 * columns and rows, the page count from the item count, and origins and indexes convert between an
 * item's place in page order and a point in the content.
 */
#include "promotions/vlq_grid_layout.h"

#include <cmath>

namespace mugzap {

int VLQGridLayout::numberOfPages() const {
    const int perPage = itemsPerPage();
    // Zero items, columns or rows give no pages; otherwise this is a ceiling division, so 10 items
    // at 6 a page make 2 pages.
    if (count * perPage < 1) return 0;
    return (count + perPage - 1) / perPage;
}

Size VLQGridLayout::itemSize() const {
    if (columns < 1 || rows < 1) return {};
    // Each side is rounded to whole points, so 320 points over 3 columns gives 107.
    return {std::round(scrollSize.width / static_cast<float>(columns)),
            std::round(scrollSize.height / static_cast<float>(rows))};
}

Point VLQGridLayout::originForItemAtIndex(int index) const {
    if (columns < 1 || rows < 1) return {};
    const Size item = itemSize();
    const int perPage = itemsPerPage();
    // With 3 columns, 2 rows and 100 x 50 items, index 7 is column 1 of row 0 on page 1, so its
    // origin is (400, 0).
    const int column = index % columns, page = index / perPage, row = (index - page * perPage) / columns;
    return {static_cast<float>(column + columns * page) * item.width, static_cast<float>(row) * item.height};
}

Size VLQGridLayout::contentSize() const {
    const float pages = static_cast<float>(numberOfPages());
    if (direction == VLQGridScrollingDirection::Vertical) return {scrollSize.width, scrollSize.height * pages};
    return {scrollSize.width * pages, scrollSize.height};
}

int VLQGridLayout::itemIndexForOrigin(Point point) const {
    const Size item = itemSize();
    const Size content = contentSize();
    if (item.width <= 0 || item.height <= 0) return -1;
    if (point.x < 0 || point.y < 0 || point.x >= content.width || point.y >= content.height) return -1;
    // gx and gy are the 1-based column and row over the whole content; with the same grid, (410,
    // 60) gives gx 5, gy 2, page 1 and index 1 + 3 + 6 = 10.
    const int gx = static_cast<int>(point.x / item.width + 1), gy = static_cast<int>(point.y / item.height + 1);
    const int page = direction == VLQGridScrollingDirection::Vertical
                         ? static_cast<int>(std::ceil(static_cast<float>(gy) / static_cast<float>(rows))) - 1
                         : static_cast<int>(std::ceil(static_cast<float>(gx) / static_cast<float>(columns))) - 1;
    const int index = (gx - 1 - columns * page) + columns * (gy - 1) + page * itemsPerPage();
    return index < 0 || index >= count ? -1 : index;
}

int VLQGridLayout::currentPage(Point contentOffset) const {
    if (scrollSize.width <= 0) return 0;
    // The nearest page by x, so an offset of 0.6 widths reads as page 1.
    return static_cast<int>(std::round(contentOffset.x / scrollSize.width));
}

Rect VLQGridLayout::visibleRect(Point contentOffset) const {
    const Size item = itemSize();
    if (direction == VLQGridScrollingDirection::Vertical)
        return {contentOffset, {scrollSize.width, scrollSize.height + item.height}};
    return {contentOffset, {scrollSize.width + item.width, scrollSize.height}};
}

std::vector<int> VLQGridLayout::validItemsForOffset(Point offset) const {
    std::vector<int> items;
    const Size item = itemSize();
    // The column loop includes the value columns itself, so a partly shown next column is sampled
    // too; points past the content give -1 and are dropped.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const int index = itemIndexForOrigin(
                {offset.x + static_cast<float>(c) * item.width, offset.y + static_cast<float>(r) * item.height});
            if (index >= 0 && index < count) items.push_back(index);
        }
    return items;
}

}  // namespace mugzap
