/*
 * Checks the grid layout arithmetic on a 300 × 200 scroll area by default. Pages hold columns ×
 * rows items. Items are placed column by column within a page, with pages side by side, and points
 * map back to items.
 */
#include "promotions/vlq_grid_layout.h"

#include <gtest/gtest.h>

namespace mugzap {
namespace {

// Sets only the fields the layout needs. The direction keeps its default, which the horizontal
// tests rely on.
VLQGridLayout grid(int columns, int rows, int count, Size scroll = {300, 200}) {
    VLQGridLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.count = count;
    layout.scrollSize = scroll;
    return layout;
}

TEST(VLQGridLayoutTest, PagesHoldColumnsTimesRows) {
    struct Case {
        int columns, rows, count, pages;
    };
    // Pages are count over columns × rows, rounded up: 14 of 6 gives 3, and 12 of 6 gives 2. No
    // items, or no columns, gives no pages.
    for (const Case& c : {Case{3, 2, 14, 3}, Case{3, 2, 12, 2}, Case{3, 2, 1, 1}, Case{3, 2, 0, 0}, Case{0, 2, 5, 0},
                          Case{5, 1, 6, 2}, Case{1, 1, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " of " << c.count);
        EXPECT_EQ(grid(c.columns, c.rows, c.count).numberOfPages(), c.pages);
    }
}

TEST(VLQGridLayoutTest, ItemSevenOfThreeByTwoLiesOnTheSecondPageAtItsSecondColumn) {
    const VLQGridLayout layout = grid(3, 2, 14);
    const Size item = layout.itemSize();
    // 300 / 3 columns and 200 / 2 rows give 100 × 100.
    EXPECT_EQ(item, (Size{100, 100}));
    // Item 7 is on page 1 at place 1 (column 1, row 0), so x = (1 + 3) × 100 = 400. Item 9 is
    // place 3, which is row 1, column 0 of page 1. Item 13 is place 1 of page 2, giving x = 700.
    EXPECT_EQ(layout.originForItemAtIndex(7), (Point{(1 + 3) * item.width, 0}));
    EXPECT_EQ(layout.originForItemAtIndex(9), (Point{3 * item.width, item.height}));
    EXPECT_EQ(layout.originForItemAtIndex(13), (Point{7 * item.width, 0}));
}

TEST(VLQGridLayoutTest, ItemSizeIsRoundedToWholePoints) {
    // 320 / 3 ≈ 106.7 rounds to 107 and 181 / 2 = 90.5 rounds to 91. Zero columns give an empty
    // size and origin, not a division by zero.
    EXPECT_EQ(grid(3, 2, 6, {320, 181}).itemSize(), (Size{107, 91}));
    EXPECT_EQ(grid(0, 2, 6).itemSize(), (Size{}));
    EXPECT_EQ(grid(0, 2, 6).originForItemAtIndex(4), (Point{}));
}

TEST(VLQGridLayoutTest, EveryItemIsFoundAgainAtItsOrigin) {
    for (const VLQGridLayout& layout : {grid(3, 2, 14), grid(6, 1, 11, {568, 120}), grid(1, 1, 3)}) {
        for (int i = 0; i < layout.count; ++i) {
            const Point origin = layout.originForItemAtIndex(i);
            EXPECT_EQ(layout.itemIndexForOrigin(origin), i);
            // Anywhere inside the item, too.
            EXPECT_EQ(layout.itemIndexForOrigin({origin.x + layout.itemSize().width - 1, origin.y + 1}), i);
        }
    }
}

TEST(VLQGridLayoutTest, PointsOutsideTheItemsFindNone) {
    const VLQGridLayout layout = grid(3, 2, 14);
    EXPECT_EQ(layout.itemIndexForOrigin({-1, 0}), -1);
    EXPECT_EQ(layout.itemIndexForOrigin({900, 0}), -1);    // past the content
    EXPECT_EQ(layout.itemIndexForOrigin({0, 250}), -1);    // below it
    // (750, 150) is column 1, row 1 of page 2, which is place 4 and item 16. That lies beyond the
    // 14 items.
    EXPECT_EQ(layout.itemIndexForOrigin({750, 150}), -1);  // the third page's empty places
}

TEST(VLQGridLayoutTest, ItemsForAnOffsetTakeOneColumnOfTheNextPage) {
    const VLQGridLayout layout = grid(3, 2, 14);
    // At offset 0, the 400-wide visible rect takes rows in order. Row 0 gives 0, 1, 2 and then
    // item 6 from the next page's first column. Row 1 gives 3, 4, 5 and then 9. On the last page
    // only 12 and 13 exist.
    EXPECT_EQ(layout.validItemsForOffset({0, 0}), (std::vector<int>{0, 1, 2, 6, 3, 4, 5, 9}));
    EXPECT_EQ(layout.validItemsForOffset({600, 0}), (std::vector<int>{12, 13}));
    // The visible rect is the scroll width plus one column (100).
    EXPECT_EQ(layout.visibleRect({300, 0}), (Rect{300, 0, 400, 200}));
    EXPECT_EQ(layout.currentPage({300, 0}), 1);
    EXPECT_EQ(layout.currentPage({420, 0}), 1);
    // 420 still counts as page 1, but 460 already counts as page 2, so the page turns before a
    // full width is scrolled.
    EXPECT_EQ(layout.currentPage({460, 0}), 2);
}

TEST(VLQGridLayoutTest, VerticalPagesLieOneUnderTheOther) {
    VLQGridLayout layout = grid(3, 2, 14);
    layout.direction = VLQGridScrollingDirection::Vertical;
    EXPECT_EQ(layout.contentSize(), (Size{300, 600}));
    // Three pages of 200 stack to 600. The vertical visible rect adds one row (100) instead of a
    // column.
    EXPECT_EQ(layout.visibleRect({0, 200}), (Rect{0, 200, 300, 300}));
    // Origins stay side by side, as the rule says; the page comes from the row.
    EXPECT_EQ(layout.itemIndexForOrigin({0, 0}), 0);
    // (200, 100) is column 2, row 1 of page 0, which is place 5.
    EXPECT_EQ(layout.itemIndexForOrigin({200, 100}), 5);
}

}  // namespace
}  // namespace mugzap
