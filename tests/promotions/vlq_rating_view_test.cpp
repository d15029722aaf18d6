/*
 * Tests vlqStarCount's rounding of a rating into full and half stars, and VLQRatingView's drawing
 * of a half star and placement of its star row within its bounds.
 */
#include "promotions/vlq_rating_view.h"

#include <gtest/gtest.h>

#include "platform/graphics/context.h"

namespace mugzap {
namespace {

TEST(VLQRatingViewTest, RatingsRoundToWholeOrHalfStars) {
    struct Case {
        float rating;
        bool halves;
        int full;
        bool half;
    };
    // With halves, 3.7 and 3.25 give three stars and a half, 3.8 rounds up to four, and 3.2 down
    // to three. Without halves, 3.7 and 3.5 both round up to four. 0 and 5 give no half star.
    for (const Case& c :
         {Case{3.7f, true, 3, true}, Case{3.8f, true, 4, false}, Case{3.2f, true, 3, false}, Case{3.25f, true, 3, true},
          Case{3.7f, false, 4, false}, Case{3.5f, false, 4, false}, Case{0, true, 0, false}, Case{5, true, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.rating << (c.halves ? " with halves" : ""));
        const VLQStarCount count = vlqStarCount(c.rating, c.halves);
        EXPECT_EQ(count.full, c.full);
        EXPECT_EQ(count.half, c.half);
    }
}

// A solid 10×10 image, so each star in the view is 10 points wide.
Image square(Color color) {
    BitmapContext context = BitmapContext::imageContext({10, 10});
    context.setFillColor(color);
    context.fillRect({0, 0, 10, 10});
    return context.makeImage();
}

TEST(VLQRatingViewTest, AHalfStarIsTheLeftHalfOfAFullOneOverAnEmptyOne) {
    auto view = VLQRatingView::make({0, 0, 80, 10});
    view->setFullImage(square({1, 0, 0, 1}));
    view->setEmptyImage(square({0, 0, 1, 1}));
    view->setPadding(1);
    view->setHorizontalAlignment(0);
    view->setAllowHalfStarRatings(true);
    // With 10-wide stars and padding 1, star one covers x 0–10, star two 11–21 and star three
    // 22–32. A rating of 1.6 fills star one and the left half of star two (11–16). x 13 is red, x
    // 19 is not, and x 25 shows the blue empty image.
    view->setRating(1.6f);
    BitmapContext context = BitmapContext::imageContext({80, 10});
    view->renderInContext(context);
    const Image shown = context.makeImage();
    auto red = [&](int x) { return shown.bitmap().pixel(x, 5).r > 200; };
    EXPECT_TRUE(red(5));    // the first star, full
    EXPECT_TRUE(red(13));   // the left half of the second
    EXPECT_FALSE(red(19));  // its right half stays empty
    EXPECT_FALSE(red(25));
    EXPECT_EQ(shown.bitmap().pixel(25, 5).b, 255);
}

TEST(VLQRatingViewTest, AlignmentPlacesTheRowInTheBounds) {
    auto view = VLQRatingView::make({0, 0, 100, 30});
    view->setFullImage(square({1, 0, 0, 1}));
    view->setNumberOfStars(5);
    view->setPadding(5);  // 5 × 10 + 4 × 5 = 70 wide
    view->setHorizontalAlignment(0);
    view->setVerticalAlignment(0);
    EXPECT_EQ(view->origin(), (Point{0, 0}));
    view->setHorizontalAlignment(1);
    view->setVerticalAlignment(1);
    // Centred: (100 − 70) / 2 = 15 across and (30 − 10) / 2 = 10 down. Right and bottom alignment
    // give the full leftover of 30 and 20.
    EXPECT_EQ(view->origin(), (Point{15, 10}));
    view->setHorizontalAlignment(2);
    view->setVerticalAlignment(2);
    EXPECT_EQ(view->origin(), (Point{30, 20}));
}

}  // namespace
}  // namespace mugzap
