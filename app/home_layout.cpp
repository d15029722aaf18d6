#include "app/home_layout.h"

#include <algorithm>

namespace mugzap {

namespace {
constexpr Size kLogoSize{280, 84};
constexpr float kLogoTop = 16;
constexpr float kMiddleTop = 112;
constexpr float kMiddleMaxSide = 200;
constexpr float kSourcesInset = 12;   // above the portrait row of sources
constexpr float kSourcesBottom = 24;  // the least room under it
constexpr float kMargin = 16;

// Three sources in a row, evenly spaced across the width, from y.
std::array<Rect, 3> sourceRow(float x, float width, float y) {
    const float gap = (width - 3 * kHomeSourceSide) / 4;
    std::array<Rect, 3> row;
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = Rect(x + gap + static_cast<float>(i) * (kHomeSourceSide + gap), y, kHomeSourceSide, kHomeSourceSide);
    return row;
}

}  // namespace

HomeLayout homeLayout(Size area) {
    HomeLayout layout;
    layout.logo = Rect((area.width - kLogoSize.width) / 2, kLogoTop, kLogoSize.width, kLogoSize.height);
    // The drawer's handle strip along the bottom is left free.
    if (area.width <= area.height) {
        const float rowY = area.height - std::max(kSourcesBottom, kHomeBottomReserve + kMargin / 2) - kHomeSourceSide;
        const float buttonsTop = rowY - kSourcesInset;
        const float side = std::max(0.0f, std::min({kMiddleMaxSide, area.width - 80, buttonsTop - kMiddleTop}));
        layout.middle = Rect((area.width - side) / 2, kMiddleTop + (buttonsTop - kMiddleTop - side) / 2, side, side);
        layout.sources = sourceRow(0, area.width, rowY);
        return layout;
    }
    // Landscape: below the logo, the picture in the left half and the sources in the right one.
    const float height = area.height - kHomeBottomReserve;
    const float half = area.width / 2;
    const float below = kMiddleTop - kLogoTop / 2;
    const float side = std::max(0.0f, std::min({kMiddleMaxSide, height - below - kMargin, half - 2 * kMargin}));
    const float middleY = below + (height - below - side) / 2;
    layout.middle = Rect((half - side) / 2, middleY, side, side);
    layout.sources = sourceRow(half, half, middleY + (side - kHomeSourceSide) / 2);
    return layout;
}

}  // namespace mugzap
