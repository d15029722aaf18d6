#include "ui/progress_overlay_view.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"
#include "platform/views/animator.h"

namespace mugzap {
namespace {

// The overlay shown as views on a 320 × 480 screen; its time moves only by hand.
struct OverlayViewFixture : ::testing::Test {
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    Animator animator{MainQueue::shared()};
    std::shared_ptr<ProgressOverlayView> view = ProgressOverlayView::make(overlay, animator);
    std::optional<bool> blocking;

    void SetUp() override {
        view->setBlockingHandler([this](bool blocks) { blocking = blocks; });
        view->setScreenSize({320, 480});
    }
    void fade() { timers.advance(kProgressOverlayFadeDuration); }
    const View& box() const { return *view->subviews().front(); }
    Rgba pixelAt(int x, int y) const {
        BitmapContext context = BitmapContext::imageContext({320, 480});
        view->renderInContext(context);
        return context.makeImage().bitmap().pixel(x, y);
    }
};

TEST_F(OverlayViewFixture, ShowsTheBoxWhereTheOverlayPlacesItAndGoesAwayWhenDismissed) {
    EXPECT_TRUE(view->isHidden());
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::Black);
    fade();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->alpha(), 1.0f);
    EXPECT_EQ(box().center(), overlay.placement().center);
    EXPECT_EQ(box().bounds().size, overlay.layout().boxSize);
    EXPECT_TRUE(view->isAnimatingContinuously());  // the spinner turns
    EXPECT_EQ(blocking, true);

    // The black mask at half strength over the screens, the box darker still.
    EXPECT_NEAR(pixelAt(2, 2).a, 128, 2);
    const Point middle = overlay.placement().center;
    EXPECT_GT(pixelAt(static_cast<int>(middle.x) - 40, static_cast<int>(middle.y) + 30).a, 200);

    overlay.dismissOverlay();
    fade();
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(blocking, false);
}

// A screen reader finds the box as one alert (the same object renamed as its text changes) named
// by its text, or by what its picture or spinner means when it has none; gone with the overlay.
TEST_F(OverlayViewFixture, TheBoxIsAnAlertNamedByWhatItSays) {
    const struct {
        std::function<void()> show;
        const char* name;
    } cases[] = {
        {[this] { overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None); }, "Loading..."},
        {[this] { overlay.showWithStatusMaskType(std::nullopt, ProgressOverlayMaskType::None); }, "Busy"},
        {[this] { overlay.showPicture(ProgressOverlay::Picture::Success, {}, "", 1); }, "Done"},
        {[this] { overlay.showPicture(ProgressOverlay::Picture::Error, {}, "Can't open App Store", 1); },
         "Can't open App Store"},
    };
    for (const auto& c : cases) {
        c.show();
        fade();
        const auto elements = accessibleElements(*view);
        ASSERT_EQ(elements.size(), 1u) << c.name;
        EXPECT_EQ(elements[0].view, &box());
        EXPECT_EQ(elements[0].accessibility.role, AccessibleRole::Alert);
        EXPECT_EQ(elements[0].accessibility.label, c.name);
    }
    overlay.dismissOverlay();
    fade();
    EXPECT_TRUE(accessibleElements(*view).empty());
}

TEST_F(OverlayViewFixture, WithoutAMaskOnlyTheBoxIsDrawnAndTouchesPassThrough) {
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    fade();
    EXPECT_EQ(blocking, false);
    EXPECT_EQ(pixelAt(2, 2).a, 0);
}

TEST_F(OverlayViewFixture, TextsMeasureWithinTheBoxAndWrapAtItsWidth) {
    const Size shortText = ProgressOverlayView::measureText("Saved", kProgressOverlayTextBox);
    const Size longText = ProgressOverlayView::measureText(std::string(80, 'w'), kProgressOverlayTextBox);
    EXPECT_GT(shortText.width, 0);
    EXPECT_LT(shortText.width, longText.width);
    EXPECT_LE(longText.width, kProgressOverlayTextBox.width);
    EXPECT_GT(longText.height, shortText.height);  // wrapped onto more lines
}

}  // namespace
}  // namespace mugzap
