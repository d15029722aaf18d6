/*
 * Tests how GestureDispatcher routes taps, presses, pans, pinches and pointer moves through a view
 * tree to gesture recognisers. It also tests nearby view pieces: presentation rendering during an
 * Animator animation, manual and main-queue timers, drawn button looks, and scrollMeaning's
 * mapping of scroll input. Scene builds a root with overlapping back and front views. Its
 * recognisers' callbacks append the recogniser's name and numeric state to a log, and tests
 * compare that log with the expected sequence of deliveries.
 */
#include "platform/views/gesture_dispatch.h"

#include <gtest/gtest.h>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"
#include "platform/views/animator.h"
#include "platform/views/image_view.h"
#include "platform/views/scroll_meaning.h"

namespace mugzap {
namespace {

using State = GestureRecognizer::State;

struct Scene {
    std::shared_ptr<View> root = View::make(Rect(0, 0, 300, 300));
    std::shared_ptr<View> back = View::make(Rect(0, 0, 200, 200));
    // front is added after back, so it is the upper view where they overlap, from (50, 50) to
    // (150, 150).
    std::shared_ptr<View> front = View::make(Rect(50, 50, 100, 100));
    std::vector<std::string> log;

    Scene() {
        root->addSubview(back);
        root->addSubview(front);
    }
    template <class R>
    std::shared_ptr<R> add(View& view, const std::string& name) {
        // Every state change of the recogniser appends "name:state", with the state as its integer
        // value.
        auto r = std::make_shared<R>([this, name](GestureRecognizer& g) {
            log.push_back(name + ":" + std::to_string(static_cast<int>(g.state())));
        });
        view.addGestureRecognizer(r);
        return r;
    }
};

TEST(GestureDispatch, ATapGoesToTheFrontMostViewUnderItWithATapRecogniser) {
    Scene s;
    s.add<TapGestureRecognizer>(*s.back, "back");
    s.add<TapGestureRecognizer>(*s.front, "front");
    GestureDispatcher d;
    d.setRoot(s.root);
    EXPECT_TRUE(d.tap({60, 60}));
    // (10, 10) is outside front, so the tap falls to back. (250, 250) lies only in root, which has
    // no recogniser, so that tap is not taken.
    EXPECT_TRUE(d.tap({10, 10}));
    EXPECT_FALSE(d.tap({250, 250}));
    EXPECT_EQ(s.log, (std::vector<std::string>{"front:3", "back:3"}));
}

TEST(GestureDispatch, HiddenOrNonInteractiveViewsLetTheGestureThroughToTheViewsBelow) {
    Scene s;
    s.add<TapGestureRecognizer>(*s.back, "back");
    s.add<TapGestureRecognizer>(*s.front, "front");
    GestureDispatcher d;
    d.setRoot(s.root);
    s.front->setHidden(true);
    d.tap({60, 60});
    s.front->setHidden(false);
    s.front->setUserInteractionEnabled(false);
    // Being hidden and being non-interactive both let the tap through to back, so front never
    // logs.
    d.tap({60, 60});
    EXPECT_EQ(s.log, (std::vector<std::string>{"back:3", "back:3"}));
}

// A control drawn smaller than a finger takes touches in 44 x 44 around its centre; its picture keeps its size.
TEST(GestureDispatch, ASmallControlTakesTapsInItsGrownHitArea) {
    struct Case {
        Size drawn;
        Point tap;  // in the root, the control centred at (150, 150)
        bool grown, taken;
    };
    // The 95 x 27 control spans y 136.5 to 163.5; grown to 44 it spans 128 to 172, so a tap at y
    // 130 is taken only when grown and a tap at 127 never. The 37.5 square grown reaches x 128, so
    // x 129 hits. The 88 square keeps its own bounds, 106 to 194, so y 105 misses.
    const Case cases[] = {
        {{95, 27}, {150, 130}, true, true},    // above the row button's picture, inside 44
        {{95, 27}, {150, 127}, true, false},   // beyond 44
        {{95, 27}, {150, 130}, false, false},  // not grown: the picture only
        {{37.5f, 37.5f}, {129, 150}, true, true}, {{37.5f, 37.5f}, {129, 150}, false, false},
        {{88, 88}, {150, 105}, true, false},  // large enough already: its bounds
    };
    for (const Case& c : cases) {
        Scene s;
        s.front->setFrame(Rect(150 - c.drawn.width / 2, 150 - c.drawn.height / 2, c.drawn.width, c.drawn.height));
        if (c.grown) s.front->setMinimumHitSide(kMinimumHitSide);
        s.add<TapGestureRecognizer>(*s.front, "front");
        GestureDispatcher d;
        d.setRoot(s.root);
        EXPECT_EQ(d.tap(c.tap), c.taken) << c.drawn.width << " at " << c.tap.x << "," << c.tap.y;
        // The grown hit area never changes the view's drawn size.
        EXPECT_EQ(s.front->bounds().size, c.drawn);
    }
}

TEST(GestureDispatch, ATurnedViewIsHitInsideItsTurnedBoundsOnly) {
    Scene s;
    // The 100 x 100 square turned by about a quarter pi becomes a diamond whose points lie about
    // 70.7 from (100, 100). At (52, 52) the distances |dx| + |dy| add up to 96, past 70.7, while
    // at (100, 35) they add up to 65.
    s.front->setTransform(AffineTransform::makeRotation(0.785398f));  // 45°, a diamond around (100, 100)
    s.add<TapGestureRecognizer>(*s.front, "front");
    GestureDispatcher d;
    d.setRoot(s.root);
    EXPECT_FALSE(d.tap({52, 52}));  // a corner of the unturned square, outside the diamond
    EXPECT_TRUE(d.tap({100, 35}));  // above the unturned square, inside the diamond's top point
}

TEST(GestureDispatch, AContinuousGestureStaysWithItsRecogniserAndEnds) {
    Scene s;
    auto pan = s.add<PanGestureRecognizer>(*s.front, "pan");
    auto pinch = s.add<PinchGestureRecognizer>(*s.front, "pinch");
    GestureDispatcher d;
    d.setRoot(s.root);
    ASSERT_TRUE(d.panBegan({60, 60}));
    d.panChanged({290, 290}, {230, 230});  // far outside the view: still its gesture
    // With no view given, the translation is reported as it was passed in, unconverted.
    EXPECT_EQ(pan->translationInView(nullptr), (Point{230, 230}));
    d.panEnded({290, 290}, {230, 230});
    d.panChanged({0, 0}, {1, 1});  // nothing in progress: ignored
    ASSERT_TRUE(d.pinchBegan({100, 100}));
    d.pinchChanged({100, 100}, 1.5f);
    EXPECT_EQ(pinch->scale(), 1.5f);
    d.cancelAll();
    // The pan logs three states, ending in its ended state. The pinch logs two, and cancelAll then
    // gives it a different final state from the pan's.
    EXPECT_EQ(s.log, (std::vector<std::string>{"pan:1", "pan:2", "pan:3", "pinch:1", "pinch:2", "pinch:4"}));
    // front has no rotation recogniser, so no rotation begins.
    EXPECT_FALSE(d.rotationBegan({100, 100}));
}

TEST(GestureDispatch, APressEndsWhereverTheFingerLifts) {
    Scene s;
    s.add<PressGestureRecognizer>(*s.front, "press");
    GestureDispatcher d;
    d.setRoot(s.root);
    // Only back is under (10, 10), and it has no press recogniser. The pressEnded that follows
    // finds nothing in progress and logs nothing.
    EXPECT_FALSE(d.pressBegan({10, 10}));
    d.pressEnded({10, 10});
    EXPECT_TRUE(d.pressBegan({60, 60}));
    // The press that began on front still ends, although (250, 250) is outside front.
    d.pressEnded({250, 250});
    EXPECT_EQ(s.log, (std::vector<std::string>{"press:1", "press:3"}));
}

TEST(GestureDispatch, ATranslationIsMeasuredInTheAskingViewsSpace) {
    Scene s;
    s.front->setTransform(AffineTransform::makeScale(2, 2));
    auto pan = s.add<PanGestureRecognizer>(*s.front, "pan");
    pan->setTranslation({10, -4});
    // front is scaled by 2, so (10, -4) in the root's terms is (5, -2) in front's own space.
    EXPECT_EQ(pan->translationInView(s.front.get()), (Point{5, -2}));
}

TEST(PresentationRendering, DrawsTheAnimatorsInBetweenValues) {
    auto root = View::make(Rect(0, 0, 4, 4));
    auto box = View::make(Rect(0, 0, 4, 4));
    box->setBackgroundColor(Color{1, 1, 1, 1});
    root->addSubview(box);
    Animator animator(MainQueue::shared());
    // The alpha set in the block is the model value; the animator supplies in-between values for
    // drawing.
    animator.animate(*root, 1000, [&] { box->setAlpha(0); });
    auto pixelAlpha = [&](double now) {
        BitmapContext context = BitmapContext::imageContext({4, 4});
        root->renderPresentationInContext(context, animator, now);
        // Pixel (2, 2) lies inside box, so its alpha is the box's white drawn at the presented
        // alpha.
        return context.makeImage().bitmap().pixel(2, 2).a;
    };
    const double start = MainQueue::now();
    EXPECT_EQ(pixelAlpha(start - 1), 255);         // before the animation: the old value
    EXPECT_NEAR(pixelAlpha(start + 500), 128, 2);  // half-way on the ease curve
    EXPECT_EQ(pixelAlpha(start + 2000), 0);        // after: the model value
}

TEST(ManualTimers, RepeatingTimersFireOncePerPeriodUntilInvalidated) {
    ManualTimerSource timers;
    int fired = 0;
    auto timer = timers.scheduledTimer(2.0, true, [&] { ++fired; });
    // 1.9 is short of the first period of 2, so the timer has not fired yet.
    timers.advance(1.9);
    EXPECT_EQ(fired, 0);
    timers.advance(4.2);  // 6.1 s: at 2, 4 and 6
    EXPECT_EQ(fired, 3);
    timer->invalidate();
    timers.advance(10);
    // After invalidate, even five more periods fire nothing.
    EXPECT_EQ(fired, 3);
}

TEST(MainQueueTimers, AnInvalidatedTimerNeverCallsItsWork) {
    MainQueueTimerSource timers;
    int repeated = 0, stopped = 0;
    auto repeating = timers.scheduledTimer(0.01, true, [&] { ++repeated; });
    auto cancelled = timers.scheduledTimer(0.01, false, [&] { ++stopped; });
    cancelled->invalidate();
    // Runs the main queue until the repeating timer has fired three times, giving up after 10.
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return repeated >= 3; }, 10));
    repeating->invalidate();
    const int count = repeated;
    // A further 0.05, five periods, shows that the invalidated timer no longer fires.
    MainQueue::shared().runFor(0.05);
    EXPECT_EQ(repeated, count);
    EXPECT_EQ(stopped, 0);
}

}  // namespace
}  // namespace mugzap

namespace mugzap {
namespace {

// A drawn button looks lighter under a resting pointer and darker while held, and comes back after.
TEST(GestureDispatch, DrawnButtonsShowHoverAndPressedLooks) {
    Bitmap grey(4, 4);
    // Every pixel is opaque grey 100, so lighter and darker looks show up as a red value above or
    // below 100.
    for (auto& word : grey.words()) word = Bitmap::packPixel({100, 100, 100, 255});
    const Image image{grey};
    auto root = View::make(Rect(0, 0, 100, 100));
    auto button = imageButton(image, {}, [] {});
    button->setCenter({50, 50});
    root->addSubview(button);
    GestureDispatcher d;
    d.setRoot(root);
    // Reads the red channel of the button's current image, which the looks change, not of the grey
    // source image.
    const auto red = [&] { return button->image().bitmap().pixel(0, 0).r; };
    d.pointerMoved({50, 50});
    const int hovered = red();
    d.pressBegan({50, 50});
    const int held = red();
    d.pressEnded({50, 50});
    // Releasing with the pointer still over the button returns it to the hover look.
    EXPECT_EQ(red(), hovered);
    d.pointerMoved({90, 90});
    // Once the pointer rests outside the button at (90, 90), the plain value of 100 returns.
    EXPECT_EQ(red(), 100);
    EXPECT_GT(hovered, 100);
    EXPECT_LT(held, 100);
    // The looks change only the colour; alpha stays opaque.
    EXPECT_EQ(button->image().bitmap().pixel(0, 0).a, 255);
}

}  // namespace
}  // namespace mugzap

namespace mugzap {
namespace {

// A touchpad's two-finger scroll pans the content; a mouse wheel zooms; Shift turns and Ctrl pinches with either.
TEST(ScrollMeaning, TouchpadScrollPansAndTheWheelZooms) {
    struct Case {
        bool wheel, shift, control;
        ScrollMeaning meaning;
    };
    // Each row lists wheel, Shift and Ctrl, then the expected meaning; no row sets both Shift and
    // Ctrl.
    const Case cases[] = {
        {false, false, false, ScrollMeaning::Pan}, {true, false, false, ScrollMeaning::Pinch},
        {true, false, true, ScrollMeaning::Pinch}, {false, false, true, ScrollMeaning::Pinch},
        {true, true, false, ScrollMeaning::Turn},  {false, true, false, ScrollMeaning::Turn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollMeaning(c.wheel, c.shift, c.control), c.meaning) << c.wheel << c.shift << c.control;
}

}  // namespace
}  // namespace mugzap
