#include "sharing/share_layout.h"

#include <algorithm>

#include "platform/views/table_view.h"

namespace mugzap {

namespace {
constexpr int kRows = 5;
constexpr float kFooterHeight = 60;
constexpr float kMargin = 10;
constexpr float kThumbnailMaxHeight = 200;
// Less than this above the table, and the picture goes beside it.
constexpr float kThumbnailMinHeight = 96;
constexpr float kSideTableShare = 0.6f;

// The picture fitted into box, centred in it.
Rect fitted(Size picture, const Rect& box) {
    if (picture.width <= 0 || picture.height <= 0 || box.isEmpty()) return {};
    const float scale = std::min(box.width() / picture.width, box.height() / picture.height);
    const float w = picture.width * scale, h = picture.height * scale;
    return {box.midX() - w / 2, box.midY() - h / 2, w, h};
}

}  // namespace

float shareTableHeight() {
    return 3 * TableView::kSectionSpacing + 2 * TableView::kDefaultHeaderHeight + kRows * TableViewCell::kRowHeight +
           kFooterHeight;
}

ShareLayout shareLayout(Size area, Size picture) {
    ShareLayout layout;
    const float above = std::min(kThumbnailMaxHeight, area.height - shareTableHeight() - kMargin);
    if (above >= kThumbnailMinHeight || area.width <= area.height) {
        const float width = std::min(area.width, kMaxShareTableWidth);
        const float top = above >= kThumbnailMinHeight ? above + kMargin : 0;
        if (top > 0) layout.thumbnail = fitted(picture, Rect(kMargin, kMargin, area.width - 2 * kMargin, above));
        layout.table = Rect((area.width - width) / 2, top, width, area.height - top);
        return layout;
    }
    // A low window: the rows on the right, the picture in the room left of them.
    const float width = std::min(kMaxShareTableWidth, area.width * kSideTableShare);
    layout.table = Rect(area.width - width, 0, width, area.height);
    layout.thumbnail =
        fitted(picture, Rect(kMargin, kMargin, area.width - width - 2 * kMargin, area.height - 2 * kMargin));
    return layout;
}

}  // namespace mugzap
