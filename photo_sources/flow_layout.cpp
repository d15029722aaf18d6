/*
 * Computes the item frames, the footer frame and the content size of a grid from a FlowLayout and
 * a width.
 */
#include "photo_sources/flow_layout.h"

#include <algorithm>
#include <cmath>

namespace mugzap {

FlowLayoutResult layoutFlow(const FlowLayout& layout, float width, std::size_t itemCount) {
    FlowLayoutResult result;
    const float available = std::max(0.0f, width - layout.insetLeft - layout.insetRight);
    const float step = layout.itemSize.width + layout.minimumInteritemSpacing;
    // At least one a row, even when it does not fit.
    const auto perRow = static_cast<std::size_t>(
        std::max(1.0f, std::floor((available + layout.minimumInteritemSpacing) / std::max(step, 1.0f))));
    result.itemsPerRow = perRow;
    // The gaps share the room left over: (280 − 225) / 2 = 27.5 points.
    const float spacing =
        perRow > 1 ? (available - static_cast<float>(perRow) * layout.itemSize.width) / static_cast<float>(perRow - 1)
                   : 0;
    const std::size_t rows = (itemCount + perRow - 1) / perRow;
    result.items.reserve(itemCount);
    for (std::size_t i = 0; i < itemCount; ++i) {
        const auto column = static_cast<float>(i % perRow), row = static_cast<float>(i / perRow);
        result.items.emplace_back(layout.insetLeft + column * (layout.itemSize.width + spacing),
                                  layout.insetTop + row * (layout.itemSize.height + layout.minimumLineSpacing),
                                  layout.itemSize.width, layout.itemSize.height);
    }
    float height = layout.insetTop + layout.insetBottom;
    // 27 items in 3 columns make 9 rows: 40 + 9 × 75 + 8 × 20 = 875. No items leave only the
    // insets.
    if (rows > 0)
        height += static_cast<float>(rows) * layout.itemSize.height +
                  static_cast<float>(rows - 1) * layout.minimumLineSpacing;
    if (layout.footerReferenceSize.height > 0) {
        // The footer spans the full width from x = 0, below the bottom inset.
        result.footer = Rect(0, height, width, layout.footerReferenceSize.height);
        height += layout.footerReferenceSize.height;
    }
    result.contentSize = {width, height};
    return result;
}

}  // namespace mugzap
