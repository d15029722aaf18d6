/*
 * Drives the paged grid view through a data source that counts new cells. The grid asks the source
 * for counts and cells. It keeps cells off screen in a reuse queue, and it reports scrolling
 * through notifications and a page control. Its scroll area loses 20 points at the bottom to the
 * page control.
 */
#include "promotions/vlq_grid_view.h"

#include <gtest/gtest.h>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_dispatch.h"

namespace mugzap {
namespace {

// Counts the cells it had to make; everything else comes from the grid's queue.
struct CountingSource : VLQGridViewDataSource {
    // 14 items in 3 × 2 pages give 3 pages, as in the layout test.
    int count = 14, columns = 3, rows = 2;
    int made = 0;
    int numberOfItemsInGridView(VLQGridView&) override { return count; }
    int numberOfColumnsInGridView(VLQGridView&) override { return columns; }
    int numberOfRowsPerColumnForGridView(VLQGridView&) override { return rows; }
    std::shared_ptr<VLQGridViewCell> gridViewCellAtIndex(VLQGridView& grid, int index) override {
        auto cell = grid.dequeueReusableCellWithIdentifier("app");
        // A cell is made only when the grid's queue has no "app" cell, so made counts exactly the
        // cells that were not reused.
        if (!cell) ++made, cell = VLQGridViewCell::make({}, "app");
        // The tag encodes the index as 100 + index, which tags() and viewWithTag read back.
        cell->setTag(100 + index);
        return cell;
    }
};

struct GridViewFixture : ::testing::Test {
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::shared_ptr<VLQGridView> grid = VLQGridView::make({0, 0, 300, 220});
    void SetUp() override { grid->setDataSource(source); }
    std::vector<int> tags() const {
        std::vector<int> shown;
        for (const auto& cell : grid->visibleCells()) shown.push_back(cell->tag() - 100);
        std::sort(shown.begin(), shown.end());
        return shown;
    }
};

TEST_F(GridViewFixture, LaysTheFirstPageOutWithTheNextColumnReady) {
    EXPECT_EQ(grid->scrollView()->bounds().size, (Size{300, 200}));  // the page control takes 20 below
    EXPECT_EQ(grid->pageControl()->frame(), (Rect{0, 200, 300, 20}));
    EXPECT_EQ(grid->numberOfPages(), 3);
    EXPECT_EQ(grid->pageControl()->numberOfPages(), 3);
    // Page 0 plus the next page's first column (6 and 9) gives 8 cells. Item 7, in the second
    // column, is not laid out yet.
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));
    auto seven = grid->contentView()->viewWithTag(107);
    EXPECT_EQ(seven, nullptr);
    EXPECT_EQ(grid->contentView()->viewWithTag(106)->frame(), (Rect{300, 0, 100, 100}));
}

TEST_F(GridViewFixture, CellsThatLeaveTheViewAreReused) {
    // The 8 cells of the first layout were all new.
    EXPECT_EQ(source->made, 8);
    grid->scrollToPage(2, false);
    EXPECT_EQ(tags(), (std::vector<int>{12, 13}));
    EXPECT_EQ(grid->currentPage(), 2);
    EXPECT_EQ(grid->pageControl()->currentPage(), 2);
    // Cells for 12 and 13 are made before the old eight are queued, so made reaches 10 and eight
    // cells wait in the queue.
    EXPECT_EQ(grid->reusableCells().size(), 8u);
    // Back on the first page, every cell comes from the queue.
    grid->scrollToPage(0, false);
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));
    // Eight cells come back from the eight queued, so none is made and only the cells of 12 and 13
    // stay queued.
    EXPECT_EQ(source->made, 10);
    EXPECT_EQ(grid->reusableCells().size(), 2u);
    // Queued cells are taken out of the view tree.
    for (const auto& cell : grid->reusableCells()) EXPECT_EQ(cell->superview(), nullptr);
}

TEST_F(GridViewFixture, DequeueingByIdentifierTakesOnlyMatchingCells) {
    grid->queueReusableCell(VLQGridViewCell::make({}, "other"));
    grid->queueReusableCell(VLQGridViewCell::make({}, "app"));
    auto app = grid->dequeueReusableCellWithIdentifier("app");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->reuseIdentifier(), "app");
    // The only "app" cell was taken, and the lookup skips the "other" cell.
    EXPECT_EQ(grid->dequeueReusableCellWithIdentifier("app"), nullptr);
    // Dequeueing without an identifier takes any cell that is left.
    EXPECT_EQ(grid->dequeueReusableCell()->reuseIdentifier(), "other");
}

TEST_F(GridViewFixture, AQueuedCellLosesWhatItShowed) {
    auto cell = VLQGridViewCell::make({0, 0, 50, 50}, "app");
    cell->setBackgroundColor(Color{1, 0, 0, 1});
    cell->contentView()->addSubview(View::make());
    const auto oldContent = cell->contentView();
    grid->queueReusableCell(cell);
    // Queuing clears the background colour. It also swaps in a fresh, empty content view and
    // detaches the old one, so reused cells show nothing stale.
    EXPECT_FALSE(cell->backgroundColor());
    EXPECT_NE(cell->contentView(), oldContent);
    EXPECT_TRUE(cell->contentView()->subviews().empty());
    EXPECT_EQ(oldContent->superview(), nullptr);
}

TEST_F(GridViewFixture, ScrollingTellsTheOffsetAndSettlingThePage) {
    std::vector<float> offsets;
    std::vector<int> pages;
    // The observers are filtered to this grid as sender. The offset arrives as an array whose
    // first entry is x.
    auto offsetToken = NotificationCenter::defaultCenter().addObserver(
        kVLQGridViewOffsetDidChange, grid.get(),
        [&](const Notification& n) { offsets.push_back(n.userInfo[kVLQGridViewOffsetKey][0].get<float>()); });
    auto pageToken = NotificationCenter::defaultCenter().addObserver(
        kVLQGridViewPageDidChange, grid.get(),
        [&](const Notification& n) { pages.push_back(n.userInfo[kVLQGridViewCurrentPageKey].get<int>()); });
    grid->scrollToPage(1, false);
    // A scroll to page 1 without animation sends exactly one offset (300) and one page change.
    EXPECT_EQ(offsets, (std::vector<float>{300}));
    EXPECT_EQ(pages, (std::vector<int>{1}));
}

TEST_F(GridViewFixture, ATapOnThePageControlTurnsThePage) {
    // A touch at 280, right of the 300-wide control's middle, goes forward a page. A touch at 10
    // goes back.
    grid->pageControl()->touchEndedAt(280);
    EXPECT_EQ(grid->pageControl()->currentPage(), 1);
    EXPECT_EQ(grid->scrollView()->contentOffset(), (Point{300, 0}));
    grid->pageControl()->touchEndedAt(10);
    EXPECT_EQ(grid->scrollView()->contentOffset(), (Point{0, 0}));
    grid->pageControl()->touchEndedAt(10);  // no page before the first
    EXPECT_EQ(grid->pageControl()->currentPage(), 0);
}

TEST_F(GridViewFixture, ADragPastHalfAPageTurnsItAndAShortOneSpringsBack) {
    Animator animator(MainQueue::shared());
    auto animated = VLQGridView::make({0, 0, 300, 220}, &animator);
    animated->setDataSource(source);
    // With a fixed clock, every pan sample has the same time, so the tracker reports no speed and
    // only the distance decides.
    animated->setClock([] { return 1.0; });  // no speed: only the distance decides
    auto root = View::make({0, 0, 300, 220});
    root->addSubview(animated);
    GestureDispatcher dispatcher;
    dispatcher.setRoot(root);
    auto settled = [&] {
        return MainQueue::shared().runUntil([&] { return !animator.isAnimating(MainQueue::now()); }, 5);
    };

    ASSERT_TRUE(dispatcher.panBegan({250, 50}));
    dispatcher.panChanged({150, 50}, {-100, 0});
    // Moving the finger 100 to the left scrolls the content 100 to the right.
    EXPECT_EQ(animated->scrollView()->contentOffset(), (Point{100, 0}));  // follows the finger
    dispatcher.panEnded({150, 50}, {-100, 0});
    ASSERT_TRUE(settled());
    MainQueue::shared().runFor(0.05);
    // 100 is less than half the 300-wide page, so the drag springs back to page 0.
    EXPECT_EQ(animated->scrollView()->contentOffset(), (Point{0, 0}));

    ASSERT_TRUE(dispatcher.panBegan({250, 50}));
    dispatcher.panChanged({60, 50}, {-190, 0});
    dispatcher.panEnded({60, 50}, {-190, 0});
    ASSERT_TRUE(settled());
    MainQueue::shared().runFor(0.05);
    // 190 is more than half the page, so it settles on page 1 at 300.
    EXPECT_EQ(animated->scrollView()->contentOffset(), (Point{300, 0}));
    EXPECT_EQ(animated->pageControl()->currentPage(), 1);
}

TEST_F(GridViewFixture, AStartingPageBeyondThePagesIsLeftAlone) {
    grid->setStartingPage(5);
    // Page 5 is beyond the 3 pages, so the offset stays. Page 2 then gives 2 × 300 = 600.
    EXPECT_EQ(grid->scrollView()->contentOffset(), (Point{0, 0}));
    grid->setStartingPage(2);
    EXPECT_EQ(grid->scrollView()->contentOffset(), (Point{600, 0}));
}

}  // namespace
}  // namespace mugzap
