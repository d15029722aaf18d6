#include "app/home_layout.h"

#include <algorithm>

namespace mugzap {

namespace {
constexpr Size kLogoSize{280, 84};
constexpr float kLogoTop = 16;
constexpr float kMiddleTop = 112;
constexpr float kMiddleMaxSide = 200;
constexpr float kSourcesBand = 124;  // the portrait row of sources, from the bottom
constexpr float kSourcesInset = 12;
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
    if (area.width <= area.height) {
        const float side = std::min(kMiddleMaxSide, area.width - 80);
        const float buttonsTop = area.height - kSourcesBand;
        layout.middle = Rect((area.width - side) / 2, kMiddleTop + (buttonsTop - kMiddleTop - side) / 2, side, side);
        layout.sources = sourceRow(0, area.width, buttonsTop + kSourcesInset);
        return layout;
    }
    // Landscape: below the logo, the picture in the left half and the sources in the right one.
    const float half = area.width / 2;
    const float below = kMiddleTop - kLogoTop / 2;
    const float side = std::max(0.0f, std::min({kMiddleMaxSide, area.height - below - kMargin, half - 2 * kMargin}));
    const float middleY = below + (area.height - below - side) / 2;
    layout.middle = Rect((half - side) / 2, middleY, side, side);
    layout.sources = sourceRow(half, half, middleY + (side - kHomeSourceSide) / 2);
    return layout;
}

}  // namespace mugzap
