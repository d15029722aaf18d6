#include "app/home_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace mugzap {
namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The content areas under the bar of phone portrait, short portrait, phone landscape and desktop windows.
TEST(HomeLayout, EveryPieceFitsAboveTheHandleStripAndNoneOverlapsOrShrinks) {
    for (const Size area : {Size{320, 436}, Size{360, 593}, Size{360, 513}, Size{640, 313}, Size{1200, 753}}) {
        const HomeLayout l = homeLayout(area);
        std::vector<Rect> pieces{l.logo, l.middle, l.sources[0], l.sources[1], l.sources[2]};
        // The promotion drawer's handle rests along the bottom: nothing lies under it.
        const Rect whole({0, 0}, Size{area.width, area.height - kHomeBottomReserve});
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(rectIntersection(pieces[i], whole), pieces[i]) << area.width << "x" << area.height << " #" << i;
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(overlap(pieces[i], pieces[j])) << area.width << "x" << area.height << " #" << i << j;
        }
        for (const Rect& source : l.sources) EXPECT_EQ(source.size, (Size{kHomeSourceSide, kHomeSourceSide}));
        EXPECT_GE(l.middle.width(), 150) << area.width << "x" << area.height;
    }
}

// A landscape area puts the middle picture beside the sources instead of above them.
TEST(HomeLayout, LandscapePutsThePictureBesideTheSources) {
    const HomeLayout portrait = homeLayout({360, 593}), landscape = homeLayout({640, 313});
    EXPECT_LE(portrait.middle.maxY(), portrait.sources[0].minY());
    EXPECT_LE(landscape.middle.maxX(), landscape.sources[0].minX());
    EXPECT_LT(landscape.middle.minY(), landscape.sources[0].maxY());
    EXPECT_GT(landscape.middle.maxY(), landscape.sources[0].minY());
    EXPECT_NEAR(landscape.logo.midX(), 320, 0.5);
}

}  // namespace
}  // namespace mugzap
