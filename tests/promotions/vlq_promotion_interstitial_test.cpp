/*
 * Tests the interstitial promotion screen: presenting and closing it through the fixture's
 * navigator, the delegate events, the app link, the price tag, the page count, loading screenshots
 * under a spinning star, the landscape layout, and the full-window screen loader.
 * InterstitialFixture builds a controller from interstitialJson with the fixture's host and
 * services and attaches the fixture's delegate. InterstitialLoading replaces the services' image
 * loader with HeldLoads, so every screenshot load stays pending until the test answers it. That
 * lets a test inspect a page both before and after its picture arrives.
 */
#include <gtest/gtest.h>

#include "platform/runtime/main_queue.h"
#include "promotions/vlq_promotion_interstitial_loading_view.h"
#include "promotions/vlq_promotion_interstitial_view_controller.h"
#include "promotions/vlq_promotion_interstitial_views.h"
#include "promotions/vlq_screen_loader.h"
#include "sdk/promotions/vlq_promotion_interstitial.h"
#include "tests/promotions/promotion_screens_fixture.h"

namespace mugzap {
namespace {

using test::interstitialJson;

struct InterstitialFixture : test::PromotionScreensFixture {
    // The price, description and screenshot count go into interstitialJson, and the locale goes
    // only into services(), so price formatting can be checked per locale.
    std::shared_ptr<VLQPromotionInterstitialViewController> make(float price = 2.99f,
                                                                 const std::string& description = "Fun.", int shots = 2,
                                                                 const std::string& locale = "en_US") {
        auto controller = VLQPromotionInterstitialViewController::make(VLQPromotionInterstitial::initWithDictionary(
                                                                           interstitialJson(price, description, shots)),
                                                                       host, false, false, {}, services(locale));
        // The delegate is attached before any test presents, so delegate->events records every
        // callback from the first willOpen on.
        controller->setDelegate(delegate.get());
        return controller;
    }
};

TEST_F(InterstitialFixture, PresentedModallyAndDismissedThroughItsCloseButton) {
    auto controller = make();
    int dismissals = 0;
    // The handler both counts and dismisses, so the checks after close() see the state
    // dismissAnimated leaves. Capturing controller by reference works because the handler runs
    // inside this test body.
    controller->setDismissCompletionHandler([&] {
        ++dismissals;
        controller->dismissAnimated(true, {});
    });
    controller->presentAnimated(true, {});
    // ASSERT rather than EXPECT, because the lines below index modals()[0].
    ASSERT_EQ(navigator.modals().size(), 1u);
    EXPECT_TRUE(controller->isOpen());
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willOpen", "didOpen"}));
    // The screen fills the window it was given.
    EXPECT_EQ(controller->view()->bounds().size, navigator.modals()[0].window->bounds().size);

    navigator.modals()[0].close();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(controller->isVisible());  // a modal screen goes away altogether
    EXPECT_EQ(delegate->events.back(), "didClose");
}

TEST_F(InterstitialFixture, WithoutAHostNothingOpens) {
    auto controller = make();
    // The host is dropped after the controller was made, so presenting has nothing to open on: no
    // modal, no open state and no delegate event.
    host.reset();
    controller->presentAnimated(true, {});
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(controller->isOpen());
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(InterstitialFixture, TheDownloadButtonAndTheIconOpenTheApp) {
    auto controller = make();
    // Both the download button and the icon lead to appLinkTapped. The delegate then receives the
    // app and parameters marking an interstitial with auto set to false.
    controller->appLinkTapped();
    ASSERT_TRUE(delegate->app);
    EXPECT_EQ(delegate->app->name(), "Interstitial App");
    EXPECT_EQ(delegate->parameters, (nlohmann::json{{"promotion_type", "interstitial"}, {"auto", false}}));
}

TEST_F(InterstitialFixture, ThePriceTagShowsThePriceInTheUsersCurrency) {
    struct Case {
        float price;
        const char* locale;
        const char* shown;
    };
    // For the free case the expected text is empty, and find("") matches at position 0. So only
    // the hidden check below tests that case. The de_DE case looks for comma-decimal digits rather
    // than the dollar form.
    for (const Case& c : {Case{2.99f, "de_DE", "2,39"}, Case{2.99f, "en_US", "$2.99"}, Case{0, "en_US", ""}}) {
        SCOPED_TRACE(c.locale);
        auto controller = make(c.price, "", 1, c.locale);
        const auto& label = controller->appView()->priceLabel();
        EXPECT_NE(label->text().find(c.shown), std::string::npos) << label->text();
        // The label's container is hidden exactly when the case expects no text.
        EXPECT_EQ(label->superview()->isHidden(), std::string(c.shown).empty());
    }
}

TEST_F(InterstitialFixture, TheDescriptionComesBeforeTheScreenshots) {
    struct Case {
        const char* description;
        int shots, pages;
    };
    // The page count is the number of screenshots plus one when the description is non-empty.
    // "Fun." with 2 shots gives 3, an empty description with 2 shots gives 2, and "Fun." with no
    // shots gives 1.
    for (const Case& c : {Case{"Fun.", 2, 3}, Case{"", 2, 2}, Case{"Fun.", 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.shots << " shots, description \"" << c.description << "\"");
        auto controller = make(2.99f, c.description, c.shots);
        EXPECT_EQ(controller->screenshotsView()->gridView()->numberOfPages(), c.pages);
    }
}

TEST_F(InterstitialFixture, ScreenshotsThatCannotBeReadKeepThePlaceholder) {
    auto controller = make(2.99f, "", 1);
    // With the fixture's default services this one screenshot never becomes loaded. The checks
    // below show its image view still holds a non-null placeholder.
    const auto cells = controller->screenshotsView()->gridView()->visibleCells();
    ASSERT_EQ(cells.size(), 1u);
    auto shot = std::dynamic_pointer_cast<VLQRemoteImageView>(cells[0]->contentView()->subviews().at(0));
    ASSERT_TRUE(shot);
    EXPECT_FALSE(shot->loaded());
    EXPECT_FALSE(shot->image().isNull());
}

// Screenshot loads that wait until the test answers them.
struct HeldLoads {
    // Pending loads in request order, each URL paired with the callback that would deliver its
    // image.
    std::vector<std::pair<std::string, std::function<void(Image)>>> pending;
    void answer(const std::string& url, Image image) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == url) {
                // The callback is moved out and its entry erased before it runs. If the callback
                // starts another load, the emplace cannot invalidate the iterator in use, and the
                // loop returns at once.
                auto done = std::move(it->second);
                pending.erase(it);
                return done(std::move(image));
            }
        // Answering a URL nobody asked for fails the test without stopping it.
        ADD_FAILURE() << "no load of " << url;
    }
    bool asked(const std::string& url) const {
        // Only loads still pending count, so a URL no longer counts as asked once it has been
        // answered.
        return std::any_of(pending.begin(), pending.end(), [&](const auto& p) { return p.first == url; });
    }
};

struct InterstitialLoading : InterstitialFixture {
    HeldLoads loads;
    // A member shared by every show() call in a test. An image stored in its screenshot record by
    // one controller is therefore already there for the next.
    std::shared_ptr<VLQPromotionInterstitial> interstitial =
        VLQPromotionInterstitial::initWithDictionary(interstitialJson(2.99f, "", 2));
    // These initialisers rely on interstitial being declared, and so initialised, before them.
    const std::string firstURL = interstitial->screenshotsFor(kVLQPortrait)[0].imageURL;
    const std::string secondURL = interstitial->screenshotsFor(kVLQPortrait)[1].imageURL;

    std::shared_ptr<VLQPromotionInterstitialViewController> show() {
        auto s = services();
        // The captured this must outlive the controller's loads, which holds inside a single test.
        s.loadImage = [this](const std::string& url, std::function<void(Image)> done) {
            loads.pending.emplace_back(url, std::move(done));
        };
        return VLQPromotionInterstitialViewController::make(interstitial, host, false, false, {}, s);
    }
    // The views on the page of a screenshot: its image first, then what lies over it.
    static std::vector<std::shared_ptr<View>> page(const VLQPromotionInterstitialViewController& controller,
                                                   std::size_t index) {
        // A page is found by its cell's x origin: index times cell width. With 320-wide cells,
        // page 1 starts at x 320. A page that is not among the visible cells yields an empty list.
        const auto cells = controller.screenshotsView()->gridView()->visibleCells();
        for (const auto& cell : cells)
            if (cell->frame().minX() == static_cast<float>(index) * cell->frame().width())
                return cell->contentView()->subviews();
        return {};
    }
    static std::shared_ptr<VLQPromotionInterstitialLoadingView> loadingOn(
        const std::vector<std::shared_ptr<View>>& views) {
        // Returns the first loading view among the given views, or null when the page shows none.
        for (const auto& view : views)
            if (auto loading = std::dynamic_pointer_cast<VLQPromotionInterstitialLoadingView>(view)) return loading;
        return nullptr;
    }
};

TEST_F(InterstitialLoading, TheStarTurnsOverAPageUntilItsScreenshotComesOrFails) {
    auto controller = show();
    ASSERT_TRUE(loads.asked(firstURL));
    auto loading = loadingOn(page(*controller, 0));
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->isAnimatingContinuously());
    EXPECT_FALSE(loading->star().isNull());  // the gradient cut through the star mask
    const double now = MainQueue::now();
    // Two samples a quarter turn apart must differ, which proves the star is really rotating and
    // not just flagged as animating.
    EXPECT_NE(loading->rotationAt(now),
              loading->rotationAt(now + VLQPromotionInterstitialLoadingView::kTurnSeconds / 4));
    // It covers the page's picture, centred on it.
    auto shot = std::dynamic_pointer_cast<VLQRemoteImageView>(page(*controller, 0).at(0));
    ASSERT_TRUE(shot);
    EXPECT_EQ(loading->frame().midX(), shot->frame().midX());
    EXPECT_EQ(loading->frame().midY(), shot->frame().midY());

    // The picture came: the star goes, and the record keeps the picture.
    loads.answer(firstURL, Image(Bitmap(8, 12)));
    EXPECT_FALSE(loadingOn(page(*controller, 0)));
    // The earlier pointer still refers to the removed star, which must also have stopped
    // animating.
    EXPECT_FALSE(loading->isAnimatingContinuously());
    EXPECT_TRUE(shot->loaded());
    // A reference into the interstitial's own list, so record[1] below reflects the later failed
    // load too.
    const auto& record = interstitial->screenshotsFor(kVLQPortrait);
    ASSERT_TRUE(record[0].image);
    EXPECT_EQ(record[0].image->size(), (Size{8, 12}));

    // No picture: the star goes as well, the placeholder stays and the record has none.
    ASSERT_TRUE(loads.asked(secondURL));  // the page beside the first is made ready too
    ASSERT_TRUE(loadingOn(page(*controller, 1)));
    // An empty Image stands for a failed load.
    loads.answer(secondURL, Image{});
    EXPECT_FALSE(loadingOn(page(*controller, 1)));
    EXPECT_FALSE(record[1].image);
}

TEST_F(InterstitialLoading, AScreenshotLoadedOnceShowsAgainWithoutALoad) {
    auto first = show();
    loads.answer(firstURL, Image(Bitmap(8, 12)));
    // Dropping the unanswered second load leaves only what the second controller asks for.
    loads.pending.clear();
    auto again = show();
    // The first screenshot already sits in the shared interstitial's record, so the new controller
    // shows it without a request and without a star.
    EXPECT_FALSE(loads.asked(firstURL));
    auto views = page(*again, 0);
    EXPECT_FALSE(loadingOn(views));
    auto shot = std::dynamic_pointer_cast<VLQRemoteImageView>(views.at(0));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->image().size(), (Size{8, 12}));
}

TEST_F(InterstitialFixture, LandscapePutsThePagesBesideTheApp) {
    // The host frame is set before the controller is made, and didResize then lays the screen out
    // at that landscape size.
    host->setFrame({0, 0, 640, 316});
    auto controller = make();
    controller->presentAnimated(false, {});
    navigator.modals()[0].didResize({640, 316});
    const Rect pages = controller->screenshotsView()->frame();
    const Rect app = controller->appView()->frame();
    EXPECT_GE(pages.minX(), app.maxX());
    // The pages take the full window height less 44.
    EXPECT_EQ(pages.size.height, 316 - 44);
}

TEST(VLQScreenLoaderTest, ShowsOverTheWholeWindowUntilHidden) {
    auto overlay = View::make({0, 0, 360, 640});
    // The loader is given a function returning the view it covers. show() adds one subview sized
    // to that view's bounds, and hide() removes it.
    VLQScreenLoader loader([overlay] { return overlay; });
    loader.show();
    ASSERT_TRUE(loader.isShown());
    EXPECT_EQ(overlay->subviews().front()->frame(), overlay->bounds());
    EXPECT_TRUE(loader.loaderLayer()->isAnimatingContinuously());
    const double now = MainQueue::now();
    // The fill colour must change within 0.4 seconds while shown. After hide() the layer stops
    // animating.
    EXPECT_NE(loader.loaderLayer()->fillColorAt(now), loader.loaderLayer()->fillColorAt(now + 0.4));
    loader.hide();
    EXPECT_FALSE(loader.isShown());
    EXPECT_TRUE(overlay->subviews().empty());
    EXPECT_FALSE(loader.loaderLayer()->isAnimatingContinuously());
}

}  // namespace
}  // namespace mugzap
