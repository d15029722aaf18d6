/*
 * Checks the view tree and its rendering: geometry under transforms, subview order and tags, point
 * conversion, the accessibility walk, headless snapshots through imaging::imageWithView, corner
 * radii, raster caching in on-screen frames, animations, gesture recognisers and the main queue.
 * The rendering tests build small trees of solid-coloured views and read single pixels, so each
 * expected value follows from which view covers that pixel. The animation tests pump the shared
 * MainQueue with runUntil until their completion flag is set.
 */
#include <gtest/gtest.h>

#include "imaging/view_rendering.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

TEST(View, FrameIsTheTurnedBoundsAboutTheCentre) {
    // A Rect is origin then size, so (10, 20, 40, 20) has its centre at (30, 30) and its bounds at
    // origin zero.
    auto v = View::make(Rect(10, 20, 40, 20));
    EXPECT_EQ(v->center(), (Point{30, 30}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 40, 20));
    v->setTransform(AffineTransform::makeScale(0.5f, 0.5f));
    // Scaling works about the unchanged centre: a 20 by 10 frame centred on (30, 30) starts at
    // (20, 25).
    EXPECT_EQ(v->frame(), Rect(20, 25, 20, 10));
    v->setTransform(AffineTransform::makeRotation(kHalfPi));
    // A quarter turn swaps width and height. The rotation introduces floating rounding, so these
    // checks use a tolerance.
    EXPECT_NEAR(v->frame().width(), 20, 1e-4);
    EXPECT_NEAR(v->frame().height(), 40, 1e-4);
    EXPECT_NEAR(v->frame().midX(), 30, 1e-4);
}

TEST(View, TreeAndTags) {
    auto root = View::make(Rect(0, 0, 100, 100));
    auto a = View::make(), b = View::make();
    b->setTag(10002);
    root->addSubview(a);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(10002), b.get());
    // Moves a to the end of subviews, the topmost position.
    root->bringSubviewToFront(*a);
    EXPECT_EQ(root->subviews().back(), a);
    // Adding a view that already has a superview removes it from the old one first, so root is
    // left with only a.
    a->addSubview(b);  // moves
    EXPECT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(b->superview(), a.get());
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(a->subviews().empty());
}

TEST(View, ConvertsPointsThroughTransforms) {
    auto root = View::make(Rect(0, 0, 200, 200));
    auto child = View::make(Rect(50, 50, 100, 100));
    child->setTransform(AffineTransform::makeScale(2, 2));
    root->addSubview(child);
    // The child's middle stays at its centre; its corner moves out by the scale.
    EXPECT_EQ(child->convertPointToView({50, 50}, root.get()), (Point{100, 100}));
    // The child's bounds are 100 by 100 with centre (50, 50). Child (0, 0) is 50 from that centre,
    // 100 after scaling by 2, and so lands at root (0, 0) from the root-side centre (100, 100).
    EXPECT_EQ(child->convertPointToView({0, 0}, root.get()), (Point{0, 0}));
    // The inverse: root (150, 100) is (50, 0) from the centre, which halves to (25, 0), i.e. child
    // (75, 50).
    EXPECT_EQ(child->convertPointFromView({150, 100}, root.get()), (Point{75, 50}));
}

TEST(View, AccessibleElementsInTreeOrderWithRootFramesSkippingHiddenSubtrees) {
    auto root = View::make(Rect(0, 0, 320, 480));
    auto panel = View::make(Rect(100, 200, 100, 100));
    panel->setAccessibility(AccessibleRole::Group, "Panel");
    auto button = View::make(Rect(10, 10, 20, 20));
    button->setAccessibility(AccessibleRole::Button, "Share", "Posts the photo");
    auto plain = View::make(Rect(0, 0, 5, 5));
    auto hidden = View::make(Rect(0, 0, 50, 50));
    hidden->setHidden(true);
    auto inHidden = View::make(Rect(0, 0, 10, 10));
    inHidden->setAccessibility(AccessibleRole::Button, "Gone");
    hidden->addSubview(inHidden);
    auto clear = View::make(Rect(0, 0, 50, 50));
    clear->setAlpha(0);
    clear->setAccessibility(AccessibleRole::Label, "Invisible");
    panel->addSubview(button);
    panel->addSubview(plain);
    root->addSubview(panel);
    root->addSubview(hidden);
    root->addSubview(clear);

    // Only panel and button qualify. plain has no role, hidden removes its whole subtree including
    // inHidden, and clear is skipped for alpha 0. Parents come before their children.
    const auto elements = accessibleElements(*root);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].view, panel.get());
    EXPECT_EQ(elements[1].view, button.get());
    EXPECT_EQ(elements[1].accessibility.label, "Share");
    EXPECT_EQ(elements[1].accessibility.description, "Posts the photo");
    // Frames are in root coordinates: the panel's origin (100, 200) plus the button's (10, 10).
    EXPECT_EQ(elements[1].frame, Rect(110, 210, 20, 20));
    // A Button role is focusable; a Group is not.
    EXPECT_TRUE(isFocusableRole(elements[1].accessibility.role));
    EXPECT_FALSE(isFocusableRole(elements[0].accessibility.role));
}

TEST(ImageWithView, TruncatesTheWidthAndDrawsUpright) {
    auto v = View::make(Rect(0, 0, 99.6f, 10));
    // A width of 99.6 truncates to 99 pixels instead of rounding to 100.
    EXPECT_EQ(imaging::imageWithView(*v).pixelWidth(), 99);

    // A red top half must come out on top.
    auto root = View::make(Rect(0, 0, 4, 4));
    root->setBackgroundColor(Color{0, 0, 1, 1});
    auto top = View::make(Rect(0, 0, 4, 2));
    top->setBackgroundColor(Color{1, 0, 0, 1});
    root->addSubview(top);
    const Bitmap b = imaging::imageWithView(*root).bitmap();
    // Row 0 is the top row. The red subview covers rows 0 and 1, and the blue root shows at row 3,
    // so the image is not flipped.
    EXPECT_EQ(b.pixel(1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.pixel(1, 3), (Rgba{0, 0, 255, 255}));
}

TEST(ImageWithView, SubviewsDrawWithTransformsAlphaClippingAndContentModes) {
    auto root = View::make(Rect(0, 0, 20, 20));
    // An image view turned a quarter clockwise: its top-left pixel lands at the top right.
    auto picture = ImageView::make(Rect(0, 0, 20, 20), Image(test::distinctPixels(2, 2)));
    picture->setTransform(AffineTransform::makeRotation(kHalfPi));
    root->addSubview(picture);
    Bitmap b = imaging::imageWithView(*root).bitmap();
    // Rotation resamples the image, so colours are compared within 3 per channel.
    auto near = [](Rgba p, Rgba q) {
        return std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
    };
    // After a clockwise quarter turn, the 2 by 2 source's top-left pixel fills the top-right 10 by
    // 10 quadrant, sampled here at (15, 5).
    EXPECT_TRUE(near(b.pixel(15, 5), test::distinctPixels(2, 2).pixel(0, 0)));

    // Half-transparent white over it, clipped by a parent to the left half.
    auto clip = View::make(Rect(0, 0, 10, 20));
    clip->setClipsToBounds(true);
    auto veil = View::make(Rect(0, 0, 20, 20));
    veil->setBackgroundColor(Color{1, 1, 1, 1});
    veil->setAlpha(0.5f);
    clip->addSubview(veil);
    root->addSubview(clip);
    b = imaging::imageWithView(*root).bitmap();
    // Inside the clip, (5, 15) shows the source's (1, 1) pixel, now at bottom-left, blended half
    // and half with white. (15, 15) lies outside the clip and shows the source's (1, 0) pixel
    // unveiled.
    EXPECT_NEAR(b.pixel(5, 15).r, (255 + test::distinctPixels(2, 2).pixel(1, 1).r) / 2, 2);
    EXPECT_TRUE(near(b.pixel(15, 15), test::distinctPixels(2, 2).pixel(1, 0)));

    // Aspect fill covers the bounds; aspect fit leaves bars.
    EXPECT_EQ(contentRect(ViewContentMode::ScaleAspectFill, {40, 20}, Rect(0, 0, 20, 20)), Rect(-10, 0, 40, 20));
    EXPECT_EQ(contentRect(ViewContentMode::ScaleAspectFit, {40, 20}, Rect(0, 0, 20, 20)), Rect(0, 5, 20, 10));
}

TEST(View, CornerRadiusRoundsTheBackgroundAndTheClip) {
    auto root = View::make(Rect(0, 0, 40, 20));
    root->setBackgroundColor(Color{0, 0, 1, 1});
    // Left: a rounded red background; right: a rounded clip over a green subview that fills it.
    auto filled = View::make(Rect(0, 0, 20, 20));
    filled->setBackgroundColor(Color{1, 0, 0, 1});
    filled->setCornerRadius(6);
    auto clipping = View::make(Rect(20, 0, 20, 20));
    clipping->setClipsToBounds(true);
    clipping->setCornerRadius(6);
    auto inside = View::make(Rect(0, 0, 20, 20));
    inside->setBackgroundColor(Color{0, 1, 0, 1});
    clipping->addSubview(inside);
    root->addSubview(filled);
    root->addSubview(clipping);
    const Bitmap b = imaging::imageWithView(*root).bitmap();
    // Pixel (0, 0) falls outside the red view's rounded corner, so the blue root shows. (10, 0),
    // midway along the top edge, is inside the red rounding.
    EXPECT_EQ(b.pixel(0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(10, 0), (Rgba{255, 0, 0, 255}));
    // (39, 19) is the clipping view's cut-away corner, showing blue. (30, 19) on its bottom edge
    // shows the green subview kept by the rounded clip.
    EXPECT_EQ(b.pixel(39, 19), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(30, 19), (Rgba{0, 255, 0, 255}));
}

// A view whose drawing follows a colour the view does not report changing.
class SwatchView : public View {
public:
    using View::View;
    // Public and changed without telling the view, which lets the test see a kept bitmap reused
    // until setNeedsDisplay is called.
    Color colour{1, 0, 0, 1};

protected:
    // Fills the whole bounds with colour each time the view is drawn.
    void drawContent(BitmapContext& context) const override {
        context.setFillColor(colour);
        context.fillRect(bounds());
    }
};

// A frame as an on-screen host draws it, at a pixel density.
Bitmap onScreenFrame(const View& root, const Animator& animator, int density) {
    // The context is density times the root's size in pixels. The CTM scale lets the tree draw in
    // points.
    BitmapContext context = BitmapContext::imageContext(
        {root.bounds().width() * static_cast<float>(density), root.bounds().height() * static_cast<float>(density)});
    context.scaleCTM(static_cast<float>(density), static_cast<float>(density));
    // Renders the presentation at the current time, so any animation in animator appears at its
    // in-between values.
    root.renderPresentationInContext(context, animator, MainQueue::now());
    return context.makeImage().bitmap();
}

TEST(View, ARasterisedViewIsCopiedFromItsBitmapUntilItChangesOrMoves) {
    MainQueue& queue = MainQueue::shared();
    Animator animator(queue);
    auto root = View::make(Rect(0, 0, 30, 30));
    root->setBackgroundColor(Color{1, 1, 1, 1});
    auto swatch = std::make_shared<SwatchView>(Rect(10, 10, 10, 10));
    swatch->setShouldRasterize(true);
    root->addSubview(swatch);
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255};

    // At density 2 the swatch at (10, 10, 10, 10) covers pixels 20 to 39, so (30, 30) lies inside
    // it.
    EXPECT_EQ(onScreenFrame(*root, animator, 2).pixel(30, 30), red);
    EXPECT_TRUE(swatch->hasRaster());
    // A change the view does not report: the kept bitmap still shows; told, it draws afresh.
    swatch->colour = {0, 1, 0, 1};
    EXPECT_EQ(onScreenFrame(*root, animator, 2).pixel(30, 30), red);
    swatch->setNeedsDisplay();
    EXPECT_EQ(onScreenFrame(*root, animator, 2).pixel(30, 30), green);
    // Moved, it is copied to its new place; at another density the bitmap is made again for it.
    swatch->setCenter({5, 5});
    const Bitmap moved = onScreenFrame(*root, animator, 1);
    EXPECT_EQ(moved.pixel(2, 2), green);
    EXPECT_EQ(moved.pixel(15, 15), white);
    // Headless renderings draw the tree itself.
    swatch->colour = {0, 0, 1, 1};
    // Headless rendering draws the tree itself, so the unreported blue appears even though the
    // kept bitmap is still green.
    EXPECT_EQ(imaging::imageWithView(*root).bitmap().pixel(2, 2), (Rgba{0, 0, 255, 255}));

    // While a view in it is animated it is drawn live, and the bitmap is made again afterwards.
    auto veil = View::make(Rect(0, 0, 10, 10));
    veil->setBackgroundColor(Color{1, 1, 1, 1});
    veil->setAlpha(0);
    swatch->addSubview(veil);
    bool finished = false;
    // While veil's alpha animates inside swatch, the kept bitmap is dropped. The partly faded
    // white over green keeps red below 250 mid-animation.
    animator.animate(
        *swatch, 0.2, [&] { veil->setAlpha(1); }, [&](bool) { finished = true; });
    const Bitmap fading = onScreenFrame(*root, animator, 1);
    EXPECT_FALSE(swatch->hasRaster());
    EXPECT_LT(fading.pixel(2, 2).r, 250);
    ASSERT_TRUE(queue.runUntil([&] { return finished; }, 5));
    // Once finished, the veil is opaque white, and this frame makes the bitmap again.
    EXPECT_EQ(onScreenFrame(*root, animator, 1).pixel(2, 2), white);
    EXPECT_TRUE(swatch->hasRaster());
}

TEST(Animator, ModelChangesAtOnceAndTheCompletionWaitsForTheDuration) {
    MainQueue& queue = MainQueue::shared();
    Animator animator(queue);
    auto root = View::make(Rect(0, 0, 100, 100));
    auto moving = View::make(Rect(0, 0, 10, 10));
    root->addSubview(moving);
    bool finished = false;
    const double start = MainQueue::now();
    // The block sets the model values at once; only the presentation moves over the 0.2 s.
    animator.animate(
        *root, 0.2,
        [&] {
            moving->setCenter({85, 5});
            moving->setAlpha(0);
        },
        [&](bool done) { finished = done; });
    EXPECT_EQ(moving->center(), (Point{85, 5}));
    // At half the duration, the centre x between 5 and 85 is about 45 and alpha between 1 and 0 is
    // about 0.5, within the given tolerances.
    const ViewPresentation halfway = animator.presentation(*moving, start + 0.1);
    EXPECT_NEAR(halfway.center.x, 45, 2);
    EXPECT_NEAR(halfway.alpha, 0.5f, 0.05f);
    EXPECT_FALSE(finished);
    ASSERT_TRUE(queue.runUntil([&] { return finished; }, 5));
    // The completion comes no earlier than the duration, with 10 ms allowed for timer granularity.
    EXPECT_GE(MainQueue::now() - start, 0.19);
    EXPECT_EQ(animator.presentation(*moving, MainQueue::now()).center, (Point{85, 5}));
}

TEST(GestureRecognizer, ReportsRecognitionToItsAction) {
    int calls = 0;
    // The action is called while the state is Ended; afterwards the recogniser is back at
    // Possible.
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& r) {
        ++calls;
        EXPECT_EQ(r.state(), GestureRecognizer::State::Ended);
    });
    auto root = View::make(Rect(0, 0, 50, 50));
    auto v = View::make(Rect(10, 10, 10, 10));
    root->addSubview(v);
    v->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), v.get());
    tap->setLocationInWindow({12, 13});
    // Subtracts the view's window origin: (12, 13) minus (10, 10) gives (2, 3).
    EXPECT_EQ(tap->locationInView(v.get()), (Point{2, 3}));
    tap->setState(GestureRecognizer::State::Ended);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tap->state(), GestureRecognizer::State::Possible);
}

TEST(MainQueue, RunsQueuedWorkInOrderOnTheMainThread) {
    MainQueue& queue = MainQueue::shared();
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    // Work posted from another thread still runs on the main thread, after the work queued before
    // it.
    detachNewThread([&] { queue.async([&] { order.push_back(queue.isMainThread() ? 2 : -2); }); });
    ASSERT_TRUE(queue.runUntil([&] { return order.size() == 2; }, 5));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Returns false when the predicate is still false at the timeout, here 50 ms.
    EXPECT_FALSE(queue.runUntil([] { return false; }, 0.05));
}

}  // namespace
}  // namespace mugzap
