/*
 * Exercises the pure layout and placement functions with traced numbers, then drives a
 * ProgressOverlay through its phases Hidden, Showing, Visible, Dismissing and Hidden. The fixture
 * runs each post at once and moves time only through ManualTimerSource, so fade and picture timers
 * fire exactly when a test advances past them. The tests expect visible() to be false during
 * either fade.
 */
#include "ui/progress_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/runtime/timers.h"

namespace mugzap {
namespace {

TEST(ProgressOverlayLayout, WithoutTextTheBoxIsSquareAndEverythingCentred) {
    const auto layout = progressOverlayLayout(std::nullopt);
    // With no text both sides stay at 100, and the spinner sits at ceil(50) + 0.5 = 50.5 on each
    // axis.
    EXPECT_EQ(layout.boxSize, (Size{100, 100}));
    EXPECT_FALSE(layout.labelFrame);
    EXPECT_EQ(layout.imageCenter, (Point{50, 50}));
    EXPECT_EQ(layout.spinnerCenter, (Point{50.5f, 50.5f}));
}

struct LayoutCase {
    Size text;
    Size box;
    Rect label;
};

TEST(ProgressOverlayLayout, BoxAndLabelFollowTheMeasuredText) {
    // Traced: {70, 19} gives height 19 + 80 = 99, content width 100 because 70 is not wider than
    // 100, and box 124; 99 is not above 100, so the label spans all 124 from x 0. {151, 38} gives
    // ceil(75.5) × 2 = 152, box 176, height 118, label inset 12.
    const LayoutCase cases[] = {
        // A short one-line text ("Loading..."): content width 100, box not higher than 100, label spans the box.
        {{70, 19}, {124, 99}, {0, 66, 124, 19}},
        // Exactly 100 wide stays at the minimum content width.
        {{100, 19}, {124, 99}, {0, 66, 124, 19}},
        // 150 wide and higher than 100: content 150, box 174, label inset by 12.
        {{150, 38}, {174, 118}, {12, 66, 150, 38}},
        // An odd width is rounded up to an even one.
        {{151, 38}, {176, 118}, {12, 66, 152, 38}},
        // A box of exactly 100 is not "higher than 100".
        {{150, 20}, {174, 100}, {0, 66, 174, 20}},
    };
    for (const auto& c : cases) {
        const auto layout = progressOverlayLayout(c.text);
        EXPECT_EQ(layout.boxSize, c.box) << c.text.width << "x" << c.text.height;
        ASSERT_TRUE(layout.labelFrame);
        EXPECT_EQ(*layout.labelFrame, c.label) << c.text.width << "x" << c.text.height;
        EXPECT_EQ(layout.imageCenter, (Point{c.box.width / 2, 36}));
        // The spinner's x is ceil(box width / 2) + 0.5, so a 124 box puts it at 62.5; with text
        // its y is fixed at 40.5.
        EXPECT_EQ(layout.spinnerCenter, (Point{std::ceil(c.box.width / 2) + 0.5f, 40.5f}));
    }
}

TEST(ProgressOverlayPlacement, SitsAtFortyFivePercentAndKeepsClearOfTheKeyboard) {
    const Size screen{320, 480}, statusBar{320, 20};
    const auto portrait = progressOverlayPlacement(InterfaceOrientation::Portrait, screen, statusBar, 0);
    // Portrait without a keyboard: x 320 / 2 = 160, y floor(480 × 0.45) = 216.
    EXPECT_EQ(portrait.center, (Point{160, 216}));
    EXPECT_EQ(portrait.angle, 0);
    // With a keyboard of 216: active height 480 + 40 - 216 = 304, floor(304 × 0.45) = 136.
    EXPECT_EQ(progressOverlayPlacement(InterfaceOrientation::Portrait, screen, statusBar, 216).center,
              (Point{160, 136}));
    const auto upsideDown = progressOverlayPlacement(InterfaceOrientation::PortraitUpsideDown, screen, statusBar, 0);
    // Upside down mirrors y within the height, 480 − 216 = 264, turned by pi.
    EXPECT_EQ(upsideDown.center, (Point{160, 480 - 216}));
    EXPECT_FLOAT_EQ(upsideDown.angle, std::numbers::pi_v<float>);
    // Landscape swaps the sides: W 480, H 320, posY floor(320 × 0.45) = 144.
    const auto left = progressOverlayPlacement(InterfaceOrientation::LandscapeLeft, screen, statusBar, 0);
    EXPECT_EQ(left.center, (Point{144, 240}));
    EXPECT_FLOAT_EQ(left.angle, -std::numbers::pi_v<float> / 2);
    const auto right = progressOverlayPlacement(InterfaceOrientation::LandscapeRight, screen, statusBar, 0);
    // LandscapeRight mirrors x, 320 − 144 = 176, with the same y of 480 / 2.
    EXPECT_EQ(right.center, (Point{320 - 144, 240}));
}

// An overlay whose posts run at once and whose time moves only by hand.
struct OverlayFixture : ::testing::Test {
    ManualTimerSource timers;
    // Posts run inline, so showPicture's nested posts complete before it returns.
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    void fade() { timers.advance(kProgressOverlayFadeDuration); }
};

TEST_F(OverlayFixture, IsVisibleOnlyOnceFadedInAndUntilTheFadeOutStarts) {
    EXPECT_FALSE(overlay.visible());
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Showing);
    EXPECT_FALSE(overlay.visible());
    EXPECT_TRUE(overlay.isSpinning());
    fade();
    EXPECT_TRUE(overlay.visible());
    overlay.dismissOverlay();
    EXPECT_FALSE(overlay.visible());
    // During the fade-out the box still exists; only when the fade ends does the overlay clear its
    // status.
    EXPECT_TRUE(overlay.hasBox());
    fade();
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Hidden);
    EXPECT_FALSE(overlay.status());
}

TEST_F(OverlayFixture, DismissWhenNothingIsShownChangesNothing) {
    int changes = 0;
    overlay.setChangeHandler([&] { ++changes; });
    // Dismissing while Hidden returns before setPhase, so no timer starts and the handler is never
    // called.
    overlay.dismissOverlay();
    timers.advance(5);
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Hidden);
    EXPECT_EQ(changes, 0);
}

TEST_F(OverlayFixture, SuccessReplacesTheSpinnerAndASecondSuccessRestartsTheSecond) {
    overlay.showWithStatusMaskType("Posting...", ProgressOverlayMaskType::None);
    fade();
    overlay.showPicture(ProgressOverlay::Picture::Success, {}, "Nice!", kProgressOverlayPictureDuration);
    EXPECT_FALSE(overlay.isSpinning());
    EXPECT_EQ(overlay.picture(), ProgressOverlay::Picture::Success);
    EXPECT_EQ(overlay.status(), "Nice!");
    timers.advance(0.6);
    // The second picture replaces the fade-out timer, so dismissal counts from it: 0.6 + 0.4 s
    // after the second, not after the first.
    overlay.showPicture(ProgressOverlay::Picture::Success, {}, "Nice again!", kProgressOverlayPictureDuration);
    timers.advance(0.6);  // 1.2 s after the first, 0.6 s after the second
    EXPECT_TRUE(overlay.visible());
    timers.advance(0.4);
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Dismissing);
    fade();
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Hidden);
}

TEST_F(OverlayFixture, APictureWhileHiddenShowsTheBoxFirst) {
    // From Hidden the picture first starts the fade-in, then arms its own fade-out timer.
    overlay.showPicture(ProgressOverlay::Picture::Error, {}, "Can't open App Store", kProgressOverlayPictureDuration);
    EXPECT_TRUE(overlay.hasBox());
    EXPECT_EQ(overlay.picture(), ProgressOverlay::Picture::Error);
    timers.advance(1.0);
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Dismissing);
}

TEST_F(OverlayFixture, ASpinnerShowCancelsAPendingPictureTimer) {
    overlay.showPicture(ProgressOverlay::Picture::Success, {}, "Nice!", kProgressOverlayPictureDuration);
    fade();
    // A spinner show cancels the picture's fade-out timer, so three seconds later nothing has
    // dismissed it.
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::Black);
    timers.advance(3);
    EXPECT_TRUE(overlay.visible());
    EXPECT_EQ(overlay.picture(), ProgressOverlay::Picture::None);
    EXPECT_TRUE(overlay.blocksTouches());
}

TEST_F(OverlayFixture, ShowingAgainDuringTheFadeOutFadesBackIn) {
    overlay.showWithStatusMaskType(std::nullopt, ProgressOverlayMaskType::None);
    fade();
    overlay.dismissOverlay();
    // Showing from Dismissing re-enters Showing, and setPhase drops the pending timer that would
    // have hidden and cleared the overlay.
    overlay.showWithStatusMaskType("Again", ProgressOverlayMaskType::None);
    fade();
    EXPECT_TRUE(overlay.visible());
    EXPECT_EQ(overlay.status(), "Again");
}

TEST_F(OverlayFixture, MaskTypeNoneLetsTouchesThrough) {
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    EXPECT_FALSE(overlay.blocksTouches());
    // A second show while still Showing keeps the phase but takes the new mask type.
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::Clear);
    EXPECT_TRUE(overlay.blocksTouches());
}

TEST_F(OverlayFixture, TheLayoutUsesTheHostsMeasure) {
    overlay.setMeasureText([](const std::string&, Size) { return Size{150, 38}; });
    overlay.showWithStatusMaskType("A longer status text", ProgressOverlayMaskType::None);
    // The host measure's 150 × 38 gives content 150, so the box is 150 + 24 by 38 + 80.
    EXPECT_EQ(overlay.layout().boxSize, (Size{174, 118}));
    // setStatusText is not posted; it relayouts and notifies at once.
    overlay.setStatusText("Short");
    EXPECT_EQ(overlay.status(), "Short");
}

TEST_F(OverlayFixture, ThePlacementFollowsTheScreenAndKeyboard) {
    overlay.setScreenSize({360, 600});
    EXPECT_EQ(overlay.placement().center, (Point{180, 270}));
    overlay.setKeyboardHeight(200);
    // Placement assumes no status bar, so the keyboard only subtracts: 600 − 200 = 400, floor(400
    // × 0.45) = 180; before it, floor(600 × 0.45) = 270.
    EXPECT_EQ(overlay.placement().center, (Point{180, 180}));
}

}  // namespace
}  // namespace mugzap
