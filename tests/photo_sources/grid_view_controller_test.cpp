#include "photo_sources/grid_view_controller.h"

#include <algorithm>

#include "photo_sources/fb_image_cell.h"
#include "photo_sources/image_cell.h"
#include "tests/photo_sources/photo_sources_fixture.h"
#include "tests/support/test_images.h"
#include "tests/support/focus_table.h"

namespace mugzap {
namespace {

class GridTest : public PhotoSourcesTest {
protected:
    std::shared_ptr<GridViewController> openGrid(const std::string& albumID) {
        openMenu();
        auto grid = GridViewController::init(services, stack);
        grid->setAlbumID(albumID);
        grid->setAlbumTitle("An album");
        stack->pushController(grid, true);
        return grid;
    }
    bool waitForPage(GridViewController& grid) {
        return waitFor([&] { return grid.doneRefreshingImages() || !alerts.visibleAlerts().empty(); });
    }
    // Drags the grid up far enough to pull past its end.
    void pullPastTheEnd() { drag(navigator.modals().back(), {160, 400}, {0, -2000}); }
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
    EXPECT_NE(requests[0].find("limit=27"), std::string::npos);
    EXPECT_NE(requests[0].find("offset=0"), std::string::npos);
    // The squares: 75 points, three to a row on a 320-point screen within insets of 20.
    const auto& frames = grid->collectionView()->itemFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Rect(20, 20, 75, 75));
    EXPECT_EQ(frames[2], Rect(225, 20, 75, 75));
    ASSERT_TRUE(grid->cellForItem(1));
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
    standIn.failRequests("/album-100/photos", 1);
    pullPastTheEnd();
    pullPastTheEnd();  // a page is on its way: no second request
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    EXPECT_EQ(onlyAlert().message, "An unknown error has occurred.");
    alerts.pressButton(0);
    EXPECT_TRUE(grid->doneRefreshingImages());
    EXPECT_EQ(grid->footerView()->footerLabel().text(), kKeepScrollingText);
    EXPECT_FALSE(grid->footerView()->spinner().isAnimating());
    EXPECT_EQ(grid->imagesOffset(), 27);
    pullPastTheEnd();
    ASSERT_TRUE(waitFor([&] { return grid->imageThumbURLs().size() == 54; }));
    EXPECT_EQ(pageOffsets("album-100"), (std::vector<std::string>{"0", "27", "27"}));
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

TEST_F(GridTest, AnExpiredLoginOnAPageClosesTheScreens) {
    auto grid = openGrid("album-30");
    ASSERT_TRUE(waitForPage(*grid));
    standIn.revokeToken(test::GraphStandIn::kFirstToken);
    pullPastTheEnd();
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    EXPECT_EQ(onlyAlert().message, "There was a problem authenticating the user. Please sign in with Facebook again.");
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(facebook->isSessionValid());
}

TEST_F(GridTest, AChosenPhotoGoesToTheDelegateAndAFailedOneLeavesTheGrid) {
    auto grid = openGrid("album-3");
    ASSERT_TRUE(waitForPage(*grid));

    standIn.failRequests("/photo/album-3-1.jpg", 1);
    grid->collectionView()->selectItem(1);
    EXPECT_TRUE(grid->cellForItem(1)->isSelected());
    EXPECT_EQ(grid->cellForItem(1)->shadowColor(), (Color{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1}));
    EXPECT_EQ(overlay.status(), "Loading...");
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    const Alert alert = onlyAlert();
    EXPECT_EQ(alert.title, "Error");
    EXPECT_EQ(alert.message, "Couldn't download image. Please try again");
    EXPECT_FALSE(grid->cellForItem(1)->isSelected());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(chosen->images.empty());
    alerts.pressButton(0);

    grid->collectionView()->selectItem(2);
    ASSERT_TRUE(waitFor([&] { return !chosen->images.empty(); }));
    EXPECT_EQ(chosen->images[0].size(), (Size{800, 600}));
    EXPECT_EQ(chosen->pickers[0], grid.get());
    EXPECT_FALSE(grid->cellForItem(2)->isSelected());
    EXPECT_FALSE(overlayShown());
}

TEST_F(GridTest, ACellWhoseDownloadWasDroppedAsksAgainWhenTheGridReloads) {
    auto cell = FBImageCell::make(&loader, Rect(0, 0, 75, 75));
    const std::string url = standIn.baseURL() + "photo/dropped-thumb.jpg";
    loader.suspendImageDownloads();
    cell->setImageURL(url);
    ASSERT_TRUE(waitFor([&] { return loader.queuedDownloadCount() == 1; }));
    // The grid scrolled: the queued download is dropped and the cell keeps its placeholder.
    loader.cancelImageDownloads();
    loader.resumeImageDownloads();
    queue.runFor(0.1);
    EXPECT_EQ(cell->imageLayer()->image().size(), (Size{75, 75}));
    cell->setImageURL(url);
    ASSERT_TRUE(waitFor([&] { return cell->imageLayer()->image().size() == Size{100, 100}; }));
}

TEST_F(GridTest, AnsweredThumbnailsFadeInOverThePlaceholderWhichShowsAtOnce) {
    const std::string url = standIn.baseURL() + "photo/fading-thumb.jpg";
    // The image layer's alpha at the start of any animation it has (1: none).
    auto fadeStart = [&](const FBImageCell& cell) {
        return animator.presentation(*cell.imageLayer(), MainQueue::now() - 60).alpha;
    };
    // Downloaded for one cell, then answered from the cache for another: both fade in.
    for (const char* answer : {"downloaded", "cached"}) {
        auto cell = FBImageCell::make(&loader, Rect(0, 0, 75, 75), &animator);
        cell->setImageURL(url);
        EXPECT_EQ(cell->imageLayer()->image().size(), (Size{75, 75})) << answer;
        EXPECT_EQ(fadeStart(*cell), 1) << answer;
        ASSERT_TRUE(waitFor([&] { return cell->imageLayer()->image().size() == Size{100, 100}; })) << answer;
        EXPECT_EQ(fadeStart(*cell), 0) << answer;
        const double end = MainQueue::now() + FBImageCell::kImageFadeDuration;
        EXPECT_EQ(animator.presentation(*cell->imageLayer(), end).alpha, 1) << answer;
        // The placeholder lies under the fading picture, and goes when the fade is over.
        ASSERT_EQ(cell->subviews().size(), 2u) << answer;
        EXPECT_EQ(static_cast<ImageView&>(*cell->subviews()[0]).image().size(), (Size{75, 75})) << answer;
        ASSERT_TRUE(waitFor([&] { return cell->subviews().size() == 1; })) << answer;
    }
    const auto requests = standIn.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /photo/fading-thumb.jpg"), 1);
    // A cell reused while its picture fades shows the next placeholder at once.
    auto cell = FBImageCell::make(&loader, Rect(0, 0, 75, 75), &animator);
    cell->setImageURL(url);
    ASSERT_TRUE(waitFor([&] { return cell->imageLayer()->image().size() == Size{100, 100}; }));
    cell->setImageURL(standIn.baseURL() + "photo/next-thumb.jpg");
    EXPECT_EQ(cell->imageLayer()->image().size(), (Size{75, 75}));
    EXPECT_EQ(fadeStart(*cell), 1);
    EXPECT_EQ(cell->subviews().size(), 1u);
}

// A frame as the on-screen host draws it (kept bitmaps and all), and the tree drawn afresh, at a density.
Bitmap drawnAt(const View& root, const Animator* animator, float density) {
    BitmapContext context =
        BitmapContext::imageContext({root.bounds().width() * density, root.bounds().height() * density});
    context.scaleCTM(density, density);
    if (animator) root.renderPresentationInContext(context, *animator, MainQueue::now());
    else root.renderInContext(context);
    return context.makeImage().bitmap();
}

TEST(FBImageCell, IsCopiedFromItsBitmapShadowIncludedAsItDrawsLive) {
    Animator animator(MainQueue::shared());
    auto root = View::make(Rect(0, 0, 95, 95));
    root->setBackgroundColor(Color{1, 1, 1, 1});
    auto cell = FBImageCell::make(nullptr, Rect(10, 10, 75, 75), &animator);
    cell->imageLayer()->setImage(Image(test::distinctPixels(30, 20)));
    root->addSubview(cell);
    for (const float density : {1.0f, 2.0f}) {
        cell->setShouldRasterize(false);
        const Bitmap live = drawnAt(*root, &animator, density);
        EXPECT_FALSE(cell->hasRaster());
        cell->setShouldRasterize(true);
        const Bitmap copied = drawnAt(*root, &animator, density);
        EXPECT_TRUE(cell->hasRaster());
        // The same picture, but for the rounding of blending onto the bitmap first.
        int worst = 0;
        for (int y = 0; y < live.height(); ++y)
            for (int x = 0; x < live.width(); ++x) {
                const Rgba a = live.pixel(x, y), b = copied.pixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_LE(worst, 2) << density;
        // The shadow shows just outside the square.
        EXPECT_LT(copied.pixel(static_cast<int>(8 * density), static_cast<int>(40 * density)).r, 250) << density;
    }
    // Unselecting a cell that is not selected (every refill does) keeps its bitmap.
    cell->setSelected(false);
    EXPECT_TRUE(cell->hasRaster());
    // Selecting it turns the shadow orange in the next frame.
    cell->setSelected(true);
    const Rgba orange = drawnAt(*root, &animator, 1).pixel(8, 40);
    EXPECT_GT(orange.r, orange.b + 10);
}

TEST(ImageCell, TheThumbnailsCornersAreRounded) {
    auto cell = ImageCell::make(nullptr, Rect(0, 0, 320, 50));
    cell->imageView().setImage(Image(test::solid(40, 40, {255, 0, 0, 255})));
    // The thumbnail's square runs from (5, 5) to (45, 45), its corners cut by a radius of 3 points.
    const Bitmap b = drawnAt(*cell, nullptr, 1);
    EXPECT_GT(b.pixel(5, 5).g, 200);
    EXPECT_GT(b.pixel(44, 44).g, 200);
    EXPECT_EQ(b.pixel(25, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.pixel(5, 25), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.pixel(7, 7), (Rgba{255, 0, 0, 255}));
}

TEST(FlowLayout, RowsSpacingAndFooter) {
    FlowLayout layout;
    layout.footerReferenceSize = {320, 80};
    const auto laid = layoutFlow(layout, 320, 27);
    EXPECT_EQ(laid.itemsPerRow, 3u);
    EXPECT_EQ(laid.items[3], Rect(20, 115, 75, 75));
    // Nine rows: 20 + 9 × 75 + 8 × 20 + 20, then the footer.
    EXPECT_EQ(laid.footer, Rect(0, 875, 320, 80));
    EXPECT_EQ(laid.contentSize, (Size{320, 955}));
    const auto wide = layoutFlow(FlowLayout{}, 1024, 4);
    EXPECT_EQ(wide.itemsPerRow, 10u);
    EXPECT_EQ(wide.contentSize.height, 115);
    EXPECT_EQ(layoutFlow(FlowLayout{}, 60, 2).itemsPerRow, 1u);
}

}  // namespace
}  // namespace mugzap
