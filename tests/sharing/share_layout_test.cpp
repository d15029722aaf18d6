#include "sharing/share_layout.h"

#include <gtest/gtest.h>

namespace mugzap {
namespace {

// The picture goes above the rows when the area leaves it room, beside them on a low window;
// the table always has the sections' height and at most its readable width.
TEST(ShareLayout, ThePictureSitsAboveOrBesideTheRows) {
    struct Case {
        Size area;
        bool above, beside;
    };
    const Case cases[] = {
        {{360, 593}, true, false},  {{360, 513}, true, false},  {{640, 313}, false, true},
        {{1200, 753}, true, false}, {{320, 380}, false, false},  // no room at all: the rows alone
    };
    for (const Case& c : cases) {
        const ShareLayout l = shareLayout(c.area, {1024, 683});
        const std::string at = std::to_string(c.area.width) + "x" + std::to_string(c.area.height);
        EXPECT_LE(l.table.width(), kMaxShareTableWidth) << at;
        EXPECT_LE(l.table.maxX(), c.area.width) << at;
        EXPECT_EQ(l.table.maxY(), c.area.height) << at;
        EXPECT_GE(l.table.height(), std::min(shareTableHeight(), c.area.height)) << at;
        EXPECT_EQ(!l.thumbnail.isEmpty(), c.above || c.beside) << at;
        if (c.above) {
            EXPECT_LE(l.thumbnail.maxY(), l.table.minY()) << at;
        }
        if (c.beside) {
            EXPECT_LE(l.thumbnail.maxX(), l.table.minX()) << at;
        }
        if (!l.thumbnail.isEmpty()) {
            EXPECT_NEAR(l.thumbnail.width() / l.thumbnail.height(), 1024.0f / 683, 0.01) << at;
        }
    }
}

}  // namespace
}  // namespace mugzap
