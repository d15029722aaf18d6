/*
 * Checks BitmapContext drawing by reading results back through makeImage().bitmap() and comparing
 * them pixel by pixel with bitmaps from the test support code. bitmapContext surfaces are y-up, so
 * images drawn into them come out upright. imageContext surfaces show unflipped images upside down
 * until the caller flips the CTM. The remaining tests cover size rounding, CTM order with saved
 * graphics state, clipping, rounded paths, radial gradients and global alpha.
 */
#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/graphics/upright_bitmap.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using test::distinctPixels;
using test::maxDifference;

// Builds the expected upside-down picture by tagging the bitmap DownMirrored at scale 1 and
// letting uprightBitmap turn that orientation into pixels.
Bitmap upsideDown(const Bitmap& b) { return *uprightBitmap(Image(b, 1, ImageOrientation::DownMirrored)); }

TEST(BitmapContext, BitmapContextDrawsImagesUpright) {
    const Bitmap source = distinctPixels(5, 3);
    BitmapContext context = BitmapContext::bitmapContext(5, 3);
    context.drawImage(Rect(0, 0, 5, 3), source);
    EXPECT_EQ(maxDifference(context.makeImage().bitmap(), source), 0);
}

TEST(BitmapContext, ImageContextShowsUnflippedImagesUpsideDown) {
    const Bitmap source = distinctPixels(5, 3);
    BitmapContext context = BitmapContext::imageContext({5, 3});
    context.drawImage(Rect(0, 0, 5, 3), source);
    // The rows come out reversed, so source row 0 ends up as the bitmap's last row.
    EXPECT_EQ(maxDifference(context.makeImage().bitmap(), upsideDown(source)), 0);

    BitmapContext flipped = BitmapContext::imageContext({5, 3});
    // Translating by the height and then scaling y by -1 maps y to 3 - y, so row 0 goes to 3 and
    // row 3 to 0, which undoes the reversal.
    flipped.translateCTM(0, 3);
    flipped.scaleCTM(1, -1);
    flipped.drawImage(Rect(0, 0, 5, 3), source);
    EXPECT_EQ(maxDifference(flipped.makeImage().bitmap(), source), 0);
}

TEST(BitmapContext, ImageContextRoundsFractionalSizesUp) {
    // 682.67 is rounded up to 683 rather than down, so the fractional row still gets a pixel.
    EXPECT_EQ(BitmapContext::imageContext({1024, 682.67f}).height(), 683);
    // An excess of a few millionths over a whole number, as float arithmetic leaves, does not add
    // a 21st column.
    EXPECT_EQ(BitmapContext::imageContext({20.000002f, 10}).width(), 20);
    // A zero width still gives a context and an image, only 0 pixels wide.
    EXPECT_EQ(BitmapContext::imageContext({0, 10}).makeImage().pixelWidth(), 0);
}

TEST(BitmapContext, CtmReportsAppendedSteps) {
    BitmapContext context = BitmapContext::bitmapContext(10, 10);
    context.translateCTM(3, 4);
    context.scaleCTM(2, 2);
    // The appended scale acts on the point first: (1, 1) scales to (2, 2), then the translation
    // moves it to (5, 6).
    const Point p = context.ctm().apply(Point{1, 1});
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 6);
    context.saveGState();
    context.rotateCTM(1);
    context.restoreGState();
    // restoreGState drops the rotation added after saveGState, so the CTM is again the translation
    // followed by the scale.
    EXPECT_EQ(context.ctm(), AffineTransform::makeTranslation(3, 4).scaled(2, 2));
}

TEST(BitmapContext, FillRespectsTheYDirection) {
    // The bottom row in a y-up context is the last row of the bitmap.
    BitmapContext up = BitmapContext::bitmapContext(4, 4);
    up.setFillColor({1, 0, 0, 1});
    up.fillRect(Rect(0, 0, 4, 1));
    const Bitmap b = up.makeImage().bitmap();
    EXPECT_EQ(b.pixel(0, 3), (Rgba{255, 0, 0, 255}));
    // Pixels outside the fill keep the transparent black the new context started with.
    EXPECT_EQ(b.pixel(0, 0), (Rgba{0, 0, 0, 0}));
}

TEST(BitmapContext, ClipLimitsDrawing) {
    BitmapContext context = BitmapContext::imageContext({10, 10});
    context.beginPath();
    context.addRect(Rect(0, 0, 5, 10));
    // clip() limits drawing to the current path, the left half, so the full-width fill below only
    // reaches x < 5.
    context.clip();
    context.setFillColor({0, 0, 1, 1});
    context.fillRect(Rect(0, 0, 10, 10));
    const Bitmap b = context.makeImage().bitmap();
    EXPECT_EQ(b.pixel(2, 5), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(7, 5).a, 0);
}

TEST(BitmapContext, ArcToPointRoundsACorner) {
    // A 20 x 20 square whose corners are arcs of radius 8.
    BitmapContext context = BitmapContext::imageContext({20, 20});
    // The path starts at the middle of the right side. Each addArcToPoint heads toward a corner
    // and turns toward the next side's midpoint, rounding that corner with radius 8.
    context.moveToPoint(20, 10);
    context.addArcToPoint(20, 20, 10, 20, 8);
    context.addArcToPoint(0, 20, 0, 10, 8);
    context.addArcToPoint(0, 0, 10, 0, 8);
    context.addArcToPoint(20, 0, 20, 10, 8);
    context.closePath();
    context.setFillColor({1, 1, 1, 1});
    context.fillPath();
    const Bitmap b = context.makeImage().bitmap();
    // The centre of pixel (0, 0) is about 10.6 from the arc centre (8, 8), beyond radius 8, so it
    // stays transparent. Pixel (3, 3) is about 6.4 away and is filled.
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}}) EXPECT_EQ(b.pixel(x, y).a, 0) << x << "," << y;
    for (auto [x, y] : {std::pair{10, 10}, {10, 0}, {0, 10}, {19, 10}, {3, 3}})
        EXPECT_EQ(b.pixel(x, y).a, 255) << x << "," << y;
}

TEST(BitmapContext, RadialGradientRunsFromStartToEnd) {
    BitmapContext context = BitmapContext::imageContext({21, 21});
    // (10.5, 10.5) is the middle of the 21-pixel square; the gradient runs from white at radius 0
    // to black at radius 10.
    context.drawRadialGradient({{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}}, {10.5f, 10.5f}, 0, {10.5f, 10.5f}, 10,
                               kGradientDrawsAfterEndLocation);
    const Bitmap b = context.makeImage().bitmap();
    EXPECT_GT(b.pixel(10, 10).r, 240);
    // The centre of pixel (0, 0) is about 14.1 from the gradient centre, past radius 10, so it
    // only gets the end colour because the flag extends it.
    EXPECT_LT(b.pixel(0, 0).r, 5);
    EXPECT_EQ(b.pixel(0, 0).a, 255);  // padded past the end
    // Pixels further from the centre are darker: x = 15 is nearer the centre than x = 18.
    EXPECT_GT(b.pixel(15, 10).r, b.pixel(18, 10).r);

    BitmapContext bounded = BitmapContext::imageContext({21, 21});
    // With no extend flags, pixels past the end radius are left untouched and stay transparent.
    bounded.drawRadialGradient({{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}}, {10.5f, 10.5f}, 0, {10.5f, 10.5f}, 10, 0);
    EXPECT_EQ(bounded.makeImage().bitmap().pixel(0, 0).a, 0);
}

TEST(BitmapContext, AlphaScalesDrawing) {
    BitmapContext context = BitmapContext::bitmapContext(2, 2);
    context.setAlpha(0.5f);
    context.drawImage(Rect(0, 0, 2, 2), test::solid(2, 2, {255, 255, 255, 255}));
    // 255 times 0.5 is 127.5, so rounding gives 127 or 128, and the tolerance accepts either.
    EXPECT_NEAR(context.makeImage().bitmap().pixel(0, 0).a, 128, 1);
}

}  // namespace
}  // namespace mugzap
