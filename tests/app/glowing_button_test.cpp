/*
 * Tests a button that shows a still image at its own size, lights a glow layer on a repeating
 * timer once started, and swaps to a pressed or lightened face for highlight and hover. The
 * fixture builds each button from three same-sized solid images and a manual timer source, so
 * tests move time with advance and count live timers with validTimerCount. Images are compared by
 * shared bitmap, so an expectation holds only when that very image is the one shown. The tests
 * find no timer without a glow image, after stopAnimating, or while the highlighted face shows.
 */
#include "app/glowing_button.h"

#include <gtest/gtest.h>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_dispatch.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

class GlowingButtonTest : public ::testing::Test {
protected:
    // Glow and highlighted images are optional so each test can check what the absence of either
    // one changes.
    std::shared_ptr<GlowingButton> make(bool glow, bool highlighted) {
        auto button = GlowingButton::initWithImage(still, timers, animator);
        if (glow) button->setGlowImage(glowing);
        if (highlighted) button->setHighlightedImage(pressed);
        return button;
    }

    ManualTimerSource timers;
    Animator animator{MainQueue::shared()};
    // All three images are 40 by 20 in different colours; the still image's green of 2 leaves room
    // for the hover test to see a lighter face.
    const Image still{test::solid(40, 20, {1, 2, 3, 255})};
    const Image glowing{test::solid(40, 20, {200, 200, 0, 255})};
    const Image pressed{test::solid(40, 20, {9, 9, 9, 255})};
};

TEST_F(GlowingButtonTest, TakesItsImagesSizeAndShowsIt) {
    auto button = make(true, true);
    // The frame takes the still image's 40 by 20 at the origin even when the other two images are
    // set.
    EXPECT_EQ(button->frame(), Rect(0, 0, 40, 20));
    EXPECT_EQ(button->contents().sharedBitmap(), still.sharedBitmap());
}

TEST_F(GlowingButtonTest, WithoutAGlowImageNoTimerEverStarts) {
    // A highlighted image but no glow: neither starting nor a press and release may create a
    // timer.
    auto button = make(false, true);
    button->startAnimating();
    button->setHighlighted(false);
    EXPECT_FALSE(button->timer());
    EXPECT_EQ(timers.validTimerCount(), 0);
}

TEST_F(GlowingButtonTest, StartingTwiceStartsOneTimerThatGlowsAtOnce) {
    auto button = make(true, false);
    button->startAnimating();
    // The second start must not add a timer, so the count stays at 1.
    button->startAnimating();
    EXPECT_EQ(timers.validTimerCount(), 1);
    // Alpha is already 1 before any time passes.
    EXPECT_EQ(button->glowLayer().alpha(), 1);
    button->stopAnimating();
    EXPECT_EQ(timers.validTimerCount(), 0);
    // Stopping invalidates and drops the timer and rests the glow layer at 0.
    EXPECT_EQ(button->glowLayer().alpha(), 0);
    EXPECT_FALSE(button->timer());
}

TEST_F(GlowingButtonTest, PressingWithoutAHighlightedImageKeepsTheGlow) {
    auto button = make(true, false);
    button->startAnimating();
    // With no highlighted image to show, pressing keeps both the still face and the running timer.
    button->setHighlighted(true);
    EXPECT_TRUE(button->timer());
    EXPECT_EQ(button->contents().sharedBitmap(), still.sharedBitmap());
}

TEST_F(GlowingButtonTest, PressingShowsTheHighlightedImageAndStopsTheGlowUntilRelease) {
    auto button = make(true, true);
    button->startAnimating();
    button->setHighlighted(true);
    // Showing the pressed face stops the glow; releasing brings back a timer and the still face.
    EXPECT_FALSE(button->timer());
    EXPECT_EQ(button->contents().sharedBitmap(), pressed.sharedBitmap());
    button->setHighlighted(false);
    EXPECT_TRUE(button->timer());
    EXPECT_EQ(button->contents().sharedBitmap(), still.sharedBitmap());
}

// A resting pointer lightens the face; pressing wins over it, and letting go under the pointer lightens it again.
TEST_F(GlowingButtonTest, APointerRestingOnItLightensItsFace) {
    auto button = make(true, true);
    button->setHovered(true);
    const Image hovered = button->contents();
    EXPECT_NE(hovered.sharedBitmap(), still.sharedBitmap());
    EXPECT_GT(hovered.bitmap().pixel(0, 0).g, still.bitmap().pixel(0, 0).g);
    button->setHighlighted(true);
    EXPECT_EQ(button->contents().sharedBitmap(), pressed.sharedBitmap());
    button->setHighlighted(false);
    // Releasing while still hovered returns the same lightened bitmap, not a newly made one.
    EXPECT_EQ(button->contents().sharedBitmap(), hovered.sharedBitmap());
    button->setHovered(false);
    EXPECT_EQ(button->contents().sharedBitmap(), still.sharedBitmap());
}

TEST_F(GlowingButtonTest, AFingerOnTheButtonPressesItAndATapSendsTheAction) {
    auto button = make(true, true);
    int taps = 0;
    button->setAction([&] { ++taps; });
    button->startAnimating();
    // The button sits at the origin inside a 100 by 100 root, so the point (10, 10) lands on it.
    auto root = View::make(Rect(0, 0, 100, 100));
    root->addSubview(button);
    GestureDispatcher touches;
    touches.setRoot(root);
    ASSERT_TRUE(touches.pressBegan({10, 10}));
    EXPECT_EQ(button->contents().sharedBitmap(), pressed.sharedBitmap());
    touches.pressEnded({10, 10});
    // The tap is delivered apart from the press end, and the action runs once.
    touches.tap({10, 10});
    EXPECT_EQ(button->contents().sharedBitmap(), still.sharedBitmap());
    EXPECT_TRUE(button->timer());
    EXPECT_EQ(taps, 1);
}

TEST_F(GlowingButtonTest, TheTimerRepeatsEveryTwoSeconds) {
    auto button = make(true, false);
    button->startAnimating();
    button->stopAnimating();  // the glow layer rests...
    button->startAnimating();
    const auto timer = button->timer();
    // Time moves 5.99 seconds in total, past repeat points at 2 and 4 seconds; the same timer
    // object stays valid across them, so it repeats instead of being replaced.
    timers.advance(1.99);
    EXPECT_TRUE(timer->isValid());
    timers.advance(4.0);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(button->glowLayer().alpha(), 1);  // ...and each period glows again
}

}  // namespace
}  // namespace mugzap
