/*
 * Tests GridViewController paging through album photos served by the fixture's test server, in
 * pages of 27. The tests cover footer and empty states, keyboard and accessibility order, a failed
 * page, an expired login, choosing a photo, and FBImageCell re-asking a dropped download;
 * layoutFlow geometry is checked on its own. The GridTest helpers open the grid on top of the menu
 * and wait for a page to finish or an alert to show. They also drag past the grid's end and read
 * back the offset of each recorded page request, so tests check paging by what was actually asked
 * for.
 */
#include "photo_sources/grid_view_controller.h"

#include "photo_sources/fb_image_cell.h"
#include "tests/photo_sources/photo_sources_fixture.h"
#include "tests/support/focus_table.h"

namespace mugzap {
namespace {

class GridTest : public PhotoSourcesTest {
protected:
    // The menu is opened first, so the grid is pushed above it and the stack holds two
    // controllers.
    std::shared_ptr<GridViewController> openGrid(const std::string& albumID) {
        openMenu();
        auto grid = GridViewController::init(services, stack);
        grid->setAlbumID(albumID);
        grid->setAlbumTitle("An album");
        stack->pushController(grid, true);
        return grid;
    }
    bool waitForPage(GridViewController& grid) {
        // Also stops on a visible alert, so tests whose page fails do not wait out the timeout.
        return waitFor([&] { return grid.doneRefreshingImages() || !alerts.visibleAlerts().empty(); });
    }
    // Drags the grid up far enough to pull past its end.
    void pullPastTheEnd() { drag(navigator.modals().back(), {160, 400}, {0, -2000}); }
    // Takes the text after "offset=" up to the next '&' or the end; for "limit=27&offset=27" this
    // gives "27".
    std::vector<std::string> pageOffsets(const std::string& albumID) const {
        std::vector<std::string> offsets;
        for (const std::string& request : requestsFor("/" + albumID + "/photos")) {
            const auto at = request.find("offset=");
            offsets.push_back(request.substr(at + 7, request.find('&', at) - at - 7));
        }
        return offsets;
    }
};

TEST_F(GridTest, PagesOfTwentySevenUntilAShortOne) {
    // Album: photos it holds, offsets asked for, thumbnails in the end, and whether a footer shows.
    const struct {
        std::string album;
        std::vector<std::string> offsets;
        std::size_t thumbnails;
        bool footer;
    } albums[] = {
        {"album-27", {"0", "27"}, 27, true},
        {"album-30", {"0", "27"}, 30, true},
        {"album-3", {"0"}, 3, false},
    };
    for (const auto& c : albums) {
        SCOPED_TRACE(c.album);
        auto grid = openGrid(c.album);
        EXPECT_EQ(navigator.modals().back().title, "An album");
        EXPECT_TRUE(overlayShown());
        ASSERT_TRUE(waitForPage(*grid));
        EXPECT_FALSE(overlayShown());
        // After a full page, the offset is 27 and the end is not reached; pulling starts the next
        // page, spins the footer and clears its label.
        if (c.thumbnails >= 27) {
            EXPECT_EQ(grid->imagesOffset(), 27);
            EXPECT_FALSE(grid->isAtEndOfImages());
            EXPECT_EQ(grid->footerView()->footerLabel().text(), kKeepScrollingText);
            pullPastTheEnd();
            EXPECT_FALSE(grid->doneRefreshingImages());
            EXPECT_TRUE(grid->footerView()->spinner().isAnimating());
            EXPECT_EQ(grid->footerView()->footerLabel().text(), "");
            ASSERT_TRUE(waitForPage(*grid));
        }
        EXPECT_EQ(pageOffsets(c.album), c.offsets);
        EXPECT_TRUE(grid->isAtEndOfImages());
        EXPECT_EQ(grid->imageThumbURLs().size(), c.thumbnails);
        EXPECT_EQ(grid->imageFullSizeURLs().size(), c.thumbnails);
        // The last thumbnail's index is thumbnails - 1, for example album-30-29-thumb.jpg.
        EXPECT_EQ(grid->imageThumbURLs().back(),
                  standIn.baseURL() + "photo/" + c.album + "-" + std::to_string(c.thumbnails - 1) + "-thumb.jpg");
        EXPECT_EQ(grid->showsFooter(), c.footer);
        if (c.footer) {
            EXPECT_EQ(grid->footerView()->footerLabel().text(), kNoMoreImagesText);
            EXPECT_FALSE(grid->footerView()->spinner().isAnimating());
        }
        EXPECT_FALSE(grid->emptyLabel());
        // At the end, pulling asks for nothing more.
        pullPastTheEnd();
        queue.runFor(0.05);
        // Pulling at the end adds no request, so the offsets are unchanged.
        EXPECT_EQ(pageOffsets(c.album), c.offsets);
        navigator.dismissModal(false);
    }
}

// The cells are named by the photo's place, read row by row; the footer reads what it says.
TEST_F(GridTest, TheKeyboardMeetsThePhotosInOrderAndTheFooterReadsItsText) {
    using test::Control;
    auto grid = openGrid("album-30");
    ASSERT_TRUE(waitForPage(*grid));
    const auto table = test::focusTable(*navigator.modals().back().window);
    ASSERT_GE(table.size(), 6u);
    // Cell i is named "Photo i+1", so the focus order follows the photo order.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i], (Control{AccessibleRole::Cell, "Photo " + std::to_string(i + 1)}));
    grid->footerView()->footerLabel().setText("Loading more");
    const auto elements = test::elementTable(*grid->footerView());
    EXPECT_EQ(elements, (std::vector<Control>{{AccessibleRole::Label, "Loading more"}}));
}

TEST_F(GridTest, ThePageAsksForItsFieldsLimitAndOffset) {
    auto grid = openGrid("me");
    ASSERT_TRUE(waitForPage(*grid));
    const auto requests = requestsFor("/me/photos");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("fields=%5B%22id%22%2C%22picture%22%2C%22source%22%2C%22name%22%5D"), std::string::npos)
        << requests[0];
    // The first page always asks for 27 photos from offset 0; the fields parameter is checked in
    // its escaped form.
    EXPECT_NE(requests[0].find("limit=27"), std::string::npos);
    EXPECT_NE(requests[0].find("offset=0"), std::string::npos);
    // The squares: 75 points, three to a row on a 320-point screen within insets of 20.
    const auto& frames = grid->collectionView()->itemFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Rect(20, 20, 75, 75));
    // Three 75-point squares in the 280 points between insets leave 55 points, split into two gaps
    // of 27.5, so the third starts at 20 + 2 × (75 + 27.5) = 225.
    EXPECT_EQ(frames[2], Rect(225, 20, 75, 75));
    ASSERT_TRUE(grid->cellForItem(1));
    // A cell shows the thumbnail URL, not the full-size one.
    EXPECT_EQ(grid->cellForItem(1)->imageURL(), grid->imageThumbURLs()[1]);
}

TEST_F(GridTest, AnEmptyAlbumSaysSoWithoutAFooter) {
    auto grid = openGrid("album-0");
    ASSERT_TRUE(waitForPage(*grid));
    ASSERT_TRUE(grid->emptyLabel());
    EXPECT_EQ(grid->emptyLabel()->text(), kNothingToDisplayText);
    EXPECT_EQ(grid->emptyLabel()->frame().size, (Size{300, 300}));
    EXPECT_FALSE(grid->showsFooter());
    EXPECT_FALSE(overlayShown());
}

TEST_F(GridTest, AFailedPageIsAskedForAgainAndPullingWhileOneIsOnItsWayAsksNothing) {
    auto grid = openGrid("album-100");
    ASSERT_TRUE(waitForPage(*grid));
    // Makes only the next request for this path fail.
    standIn.failRequests("/album-100/photos", 1);
    pullPastTheEnd();
    pullPastTheEnd();  // a page is on its way: no second request
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    EXPECT_EQ(onlyAlert().message, "An unknown error has occurred.");
    alerts.pressButton(0);
    EXPECT_TRUE(grid->doneRefreshingImages());
    EXPECT_EQ(grid->footerView()->footerLabel().text(), kKeepScrollingText);
    EXPECT_FALSE(grid->footerView()->spinner().isAnimating());
    // The failed page leaves the offset at 27, so the retry asks for offset 27 again, giving
    // offsets 0, 27, 27 and then 54 thumbnails.
    EXPECT_EQ(grid->imagesOffset(), 27);
    pullPastTheEnd();
    ASSERT_TRUE(waitFor([&] { return grid->imageThumbURLs().size() == 54; }));
    EXPECT_EQ(pageOffsets("album-100"), (std::vector<std::string>{"0", "27", "27"}));
    // The failure leaves both the menu and the grid on the stack.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

TEST_F(GridTest, AnExpiredLoginOnAPageClosesTheScreens) {
    auto grid = openGrid("album-30");
    ASSERT_TRUE(waitForPage(*grid));
    // Revoking the token makes the next page request fail as unauthenticated.
    standIn.revokeToken(test::GraphStandIn::kFirstToken);
    pullPastTheEnd();
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    EXPECT_EQ(onlyAlert().message, "There was a problem authenticating the user. Please sign in with Facebook again.");
    // The login failure dismisses every modal and ends the session.
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(facebook->isSessionValid());
}

TEST_F(GridTest, AChosenPhotoGoesToTheDelegateAndAFailedOneLeavesTheGrid) {
    auto grid = openGrid("album-3");
    ASSERT_TRUE(waitForPage(*grid));

    // Fails only the full-size download of photo 1; its thumbnail is unaffected.
    standIn.failRequests("/photo/album-3-1.jpg", 1);
    grid->collectionView()->selectItem(1);
    // The cell stays selected and highlighted while its full-size image loads.
    EXPECT_TRUE(grid->cellForItem(1)->isSelected());
    EXPECT_EQ(grid->cellForItem(1)->shadowColor(), (Color{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1}));
    EXPECT_EQ(overlay.status(), "Loading...");
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    const Alert alert = onlyAlert();
    EXPECT_EQ(alert.title, "Error");
    EXPECT_EQ(alert.message, "Couldn't download image. Please try again");
    EXPECT_FALSE(grid->cellForItem(1)->isSelected());
    EXPECT_FALSE(overlayShown());
    // A failed download clears the selection and the overlay, and reaches no delegate.
    EXPECT_TRUE(chosen->images.empty());
    alerts.pressButton(0);

    grid->collectionView()->selectItem(2);
    ASSERT_TRUE(waitFor([&] { return !chosen->images.empty(); }));
    EXPECT_EQ(chosen->images[0].size(), (Size{800, 600}));
    // The full-size image reaches the delegate along with the grid as the picker.
    EXPECT_EQ(chosen->pickers[0], grid.get());
    EXPECT_FALSE(grid->cellForItem(2)->isSelected());
    EXPECT_FALSE(overlayShown());
}

TEST_F(GridTest, ACellWhoseDownloadWasDroppedAsksAgainWhenTheGridReloads) {
    auto cell = FBImageCell::make(&loader, Rect(0, 0, 75, 75));
    const std::string url = standIn.baseURL() + "photo/dropped-thumb.jpg";
    loader.suspendImageDownloads();
    cell->setImageURL(url);
    // Suspended downloads stay queued, so the cell's request can be counted but does not run.
    ASSERT_TRUE(waitFor([&] { return loader.queuedDownloadCount() == 1; }));
    // The grid scrolled: the queued download is dropped and the cell keeps its placeholder.
    loader.cancelImageDownloads();
    loader.resumeImageDownloads();
    queue.runFor(0.1);
    // Resuming does not revive the dropped download, so the image stays at the 75 × 75
    // placeholder.
    EXPECT_EQ(cell->imageLayer()->image().size(), (Size{75, 75}));
    // Setting the same URL again queues a new download, which brings the 100 × 100 image.
    cell->setImageURL(url);
    ASSERT_TRUE(waitFor([&] { return cell->imageLayer()->image().size() == Size{100, 100}; }));
}

TEST(FlowLayout, RowsSpacingAndFooter) {
    FlowLayout layout;
    layout.footerReferenceSize = {320, 80};
    const auto laid = layoutFlow(layout, 320, 27);
    EXPECT_EQ(laid.itemsPerRow, 3u);
    // Item 3 opens the second row: 20 + 75 + 20 = 115.
    EXPECT_EQ(laid.items[3], Rect(20, 115, 75, 75));
    // Nine rows: 20 + 9 × 75 + 8 × 20 + 20, then the footer.
    EXPECT_EQ(laid.footer, Rect(0, 875, 320, 80));
    // 875 + 80 for the footer gives 955.
    EXPECT_EQ(laid.contentSize, (Size{320, 955}));
    const auto wide = layoutFlow(FlowLayout{}, 1024, 4);
    // Per the expectations, at 1024 points, ten squares with nine 20-point gaps (930) fit within
    // 984, while eleven would need 1025.
    EXPECT_EQ(wide.itemsPerRow, 10u);
    // One row with no footer: 20 + 75 + 20.
    EXPECT_EQ(wide.contentSize.height, 115);
    // Even when the width cannot hold a single square with its insets, a row holds one item.
    EXPECT_EQ(layoutFlow(FlowLayout{}, 60, 2).itemsPerRow, 1u);
}

}  // namespace
}  // namespace mugzap
