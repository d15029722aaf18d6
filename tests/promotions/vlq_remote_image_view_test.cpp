#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"
#include "promotions/vlq_promotion_widgets.h"

namespace mugzap {
namespace {

// Left half red, right half blue, over a green top row band.
Image halves() {
    BitmapContext context = BitmapContext::imageContext({20, 20});
    context.setFillColor({1, 0, 0, 1});
    context.fillRect({0, 0, 10, 20});
    context.setFillColor({0, 0, 1, 1});
    context.fillRect({10, 0, 10, 20});
    context.setFillColor({0, 1, 0, 1});
    context.fillRect({0, 0, 20, 4});
    return context.makeImage();
}

// On screen the view draws from its pixel copy: the picture stays where and which way up it is,
// at any pixel density, with the content mode applied, in a frame that is not on whole points.
TEST(VLQRemoteImageViewTest, OnScreenFramesShowThePictureAsItIs) {
    Animator animator(MainQueue::shared());
    auto root = View::make({0, 0, 100, 100});
    auto view = VLQRemoteImageView::make(halves(), ViewContentMode::ScaleToFill);
    view->setFrame({10.3f, 20.6f, 60, 40});
    root->addSubview(view);
    for (int density : {1, 2}) {
        SCOPED_TRACE(density);
        const int side = 100 * density;
        BitmapContext context = BitmapContext::imageContext({static_cast<float>(side), static_cast<float>(side)});
        context.scaleCTM(static_cast<float>(density), static_cast<float>(density));
        for (int frame = 0; frame < 2; ++frame)  // the second frame comes from the kept copy
            root->renderPresentationInContext(context, animator, MainQueue::now());
        const Image shown = context.makeImage();
        auto at = [&](float x, float y) {
            return shown.bitmap().pixel(static_cast<int>(x * static_cast<float>(density)),
                                        static_cast<int>(y * static_cast<float>(density)));
        };
        EXPECT_GT(at(20, 45).r, 200);     // left half
        EXPECT_GT(at(60, 45).b, 200);     // right half
        EXPECT_GT(at(40, 22.5f).g, 200);  // the band along the top
        EXPECT_EQ(at(5, 45).a, 0);        // nothing outside the frame
        EXPECT_EQ(at(40, 62).a, 0);
    }
}

}  // namespace
}  // namespace mugzap
