/*
 * Tests scaleAndRotateImage, crop, flipImage, resizeImage, maskImage, imageRotatedByRadians and
 * applyEvenSizeRule on small bitmaps whose outputs can be checked by hand. Bitmaps from
 * distinctPixels are compared pixel for pixel, so a pixel in the wrong place fails the comparison.
 * shownAt is a reference mapping from stored to shown coordinates, written independently of the
 * code under test. Table-driven cases check output sizes, rounding and clipping. One test checks
 * that an orientation value outside the enumerators raises InternalInconsistencyException with a
 * fixed message.
 */
#include <gtest/gtest.h>

#include "imaging/rotation_methods.h"
#include "platform/runtime/exceptions.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging {
namespace {

using test::distinctPixels;
using test::maxDifference;

// Every orientation the rotation loop below runs through, eight entries, one per case of shownAt's
// switch.
constexpr ImageOrientation kAllOrientations[] = {
    ImageOrientation::Up,           ImageOrientation::Down,          ImageOrientation::Left,
    ImageOrientation::Right,        ImageOrientation::UpMirrored,    ImageOrientation::DownMirrored,
    ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored,
};

// Where stored pixel (i, j) of a w x h bitmap must be shown, written out by hand.
std::pair<int, int> shownAt(ImageOrientation o, int i, int j, int w, int h) {
    // Each case maps stored (i, j) to the shown position in the upright result, whose size is h x
    // w when the orientation transposes. For example, Right with w = 5 and h = 3 sends stored (0,
    // 0) to (2, 0), the top-right of the 3-wide result.
    switch (o) {
        case ImageOrientation::Up: return {i, j};
        case ImageOrientation::Down: return {w - 1 - i, h - 1 - j};
        // With w = 5, stored (0, 0) lands at (0, 4), the bottom-left of the 3 x 5 result.
        case ImageOrientation::Left: return {j, w - 1 - i};   // turned a quarter counter-clockwise
        case ImageOrientation::Right: return {h - 1 - j, i};  // a quarter clockwise: top edge on the right
        case ImageOrientation::UpMirrored: return {w - 1 - i, j};
        case ImageOrientation::DownMirrored: return {i, h - 1 - j};
        // Stored (i, j) is shown at (j, i), so the result is h wide and w high.
        case ImageOrientation::LeftMirrored: return {j, i};  // transposed
        // Stored (0, 0) of a 5 x 3 bitmap lands at (2, 4), the bottom-right corner of the 3 x 5
        // result.
        case ImageOrientation::RightMirrored: return {h - 1 - j, w - 1 - i};
    }
    // Reached only for a value that matches no case above, and then gives (0, 0).
    return {};
}

TEST(ScaleAndRotateImage, EveryOrientationComesOutUprightPixelForPixel) {
    // A non-square bitmap makes a missing or extra width/height swap show up in the size
    // assertions.
    const int w = 5, h = 3;
    const Bitmap stored = distinctPixels(w, h);
    for (ImageOrientation o : kAllOrientations) {
        // A maximum far above both sides means nothing is scaled, so only the reorientation is
        // tested, and the scale of 1 should carry through.
        const Image result = scaleAndRotateImage(Image(stored, 1, o), 1000000);
        // Transposing orientations swap the sides, so 5 x 3 must come out 3 x 5.
        const bool transposed = isTransposed(o);
        ASSERT_EQ(result.pixelWidth(), transposed ? h : w) << static_cast<int>(o);
        ASSERT_EQ(result.pixelHeight(), transposed ? w : h) << static_cast<int>(o);
        EXPECT_EQ(result.orientation(), ImageOrientation::Up);
        EXPECT_EQ(result.scale(), 1);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Every stored pixel is looked up at the position the hand-written mapping gives.
                auto [x, y] = shownAt(o, i, j, w, h);
                EXPECT_EQ(result.bitmap().pixel(x, y), stored.pixel(i, j))
                    << "orientation " << static_cast<int>(o) << " stored (" << i << "," << j << ")";
            }
    }
}

// The longer shown side is capped at max and the other side keeps the ratio. Worked example: 4000
// x 3000 Up, max 1024, factor 0.256, so 3000 becomes 768. Right shows the same bitmap as 3000 x
// 4000, giving 768 x 1024. 1000 x 1000 is under the cap and is not enlarged.
TEST(ScaleAndRotateImage, SizesFollowTheLongerSide) {
    struct Case {
        int w, h;
        ImageOrientation o;
        int max;
        int outW, outH;
    };
    // 2000 x 500 gives factor 0.512 and a height of 256. 500 x 2000 under Left is shown as 2000 x
    // 500, so it also comes out 1024 x 256.
    const Case cases[] = {
        {4000, 3000, ImageOrientation::Up, 1024, 1024, 768},
        {4000, 3000, ImageOrientation::Right, 1024, 768, 1024},
        {4000, 3000, ImageOrientation::RightMirrored, 1024, 768, 1024},
        {1000, 1000, ImageOrientation::Up, 1024, 1000, 1000},
        {2000, 500, ImageOrientation::Up, 1024, 1024, 256},
        {500, 2000, ImageOrientation::Left, 1024, 1024, 256},
        {1024, 700, ImageOrientation::Up, 1024, 1024, 700},  // exactly the maximum is not reduced
    };
    for (const Case& c : cases) {
        // Only the bitmap's size matters here, so its pixels are left as constructed.
        const Image result = scaleAndRotateImage(Image(Bitmap(c.w, c.h), 1, c.o), c.max);
        EXPECT_EQ(result.size(), (Size{static_cast<float>(c.outW), static_cast<float>(c.outH)}))
            << c.w << "x" << c.h << " orientation " << static_cast<int>(c.o);
    }
}

// Shown turned right, the 400 x 200 bitmap is 200 x 400. Capped at 100, that becomes 50 x 100.
// Stored column x becomes shown row x, so stored x < 200 (red) fills the top half.
TEST(ScaleAndRotateImage, ShrinkingKeepsTheWholePicture) {
    // A left half red, right half blue photo shown turned right: the red half ends up on top.
    Bitmap stored(400, 200, AlphaInfo::NoneSkipLast);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) stored.setPixel(x, y, x < 200 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
    const Bitmap out = scaleAndRotateImage(Image(stored, 1, ImageOrientation::Right), 100).bitmap();
    ASSERT_EQ(out.width(), 50);
    ASSERT_EQ(out.height(), 100);
    // Sample points sit well inside each half, away from the blended boundary at row 50.
    EXPECT_EQ(out.pixel(25, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(out.pixel(25, 90), (Rgba{0, 0, 255, 255}));
    // Opaque corners show the shrunken drawing covers the whole output with no transparent margin.
    EXPECT_EQ(out.pixel(0, 0).a, 255);
    EXPECT_EQ(out.pixel(49, 99).a, 255);
}

TEST(ScaleAndRotateImage, InvalidOrientationIsAProgrammingError) {
    // Value 8 is expected to match none of the orientations, so the operation must refuse it.
    const Image bad(Bitmap(2, 2), 1, static_cast<ImageOrientation>(8));
    try {
        scaleAndRotateImage(bad, 1024);
        // Reached only if no exception is thrown. Any other exception type escapes the catch and
        // fails the test too.
        FAIL() << "no exception";
    } catch (const InternalInconsistencyException& e) {
        EXPECT_STREQ(e.what(), "Invalid image orientation");
    }
}

TEST(ImageOperations, ImagesWithoutPixelsGiveEmptyResults) {
    // A default Image has no pixels. Every operation returns a null image rather than failing.
    const Image none;
    EXPECT_TRUE(scaleAndRotateImage(none, 1024).isNull());
    EXPECT_TRUE(flipImage(none).isNull());
    EXPECT_TRUE(resizeImage(none, {10, 10}).isNull());
    EXPECT_TRUE(crop(none, Rect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(maskImage(none, Image(Bitmap(2, 2))).isNull());
    EXPECT_TRUE(imageRotatedByRadians(none, 1).isNull());
}

// An odd whole part loses one and the fraction is kept: 101.5 becomes 100.5 and 3.25 becomes 2.25.
// An even whole part such as 100 in 100.5, or 0, is left alone, and 1 becomes 0.
TEST(EvenSizeRule, OddWholePartsLoseOne) {
    struct Case {
        Size in, out;
    };
    const Case cases[] = {{{101, 51}, {100, 50}},
                          {{100.5f, 50}, {100.5f, 50}},
                          {{101.5f, 3.25f}, {100.5f, 2.25f}},
                          {{0, 1}, {0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(applyEvenSizeRule(c.in), c.out);
}

// The rectangle is in stored-bitmap coordinates whatever the orientation (Left here), and the
// cut-out comes back as Up.
TEST(Crop, CutsEvenRectanglesOutOfTheStoredBitmap) {
    const Bitmap stored = distinctPixels(200, 100);
    struct Case {
        Rect rect;
        int x, y, w, h;
    };
    // 101 x 51 loses one on each side by the even-size rule. 100.5 keeps its even whole part and
    // is then rounded out to 101. 190 + 20 runs past the 200-wide, 100-high bitmap and is clipped
    // to 10 x 10. The origin -4 is clipped to 0, leaving 4 x 4.
    const Case cases[] = {
        {{10, 20, 101, 51}, 10, 20, 100, 50},
        {{10, 20, 100.5f, 50}, 10, 20, 101, 50},  // rounded out to whole pixels
        {{190, 90, 20, 20}, 190, 90, 10, 10},     // clipped to the bitmap
        {{-4, -4, 8, 8}, 0, 0, 4, 4},
    };
    for (const Case& c : cases) {
        const Image cut = crop(Image(stored, 1, ImageOrientation::Left), c.rect);
        ASSERT_EQ(cut.pixelWidth(), c.w);
        ASSERT_EQ(cut.pixelHeight(), c.h);
        EXPECT_EQ(cut.orientation(), ImageOrientation::Up);
        // Checking the first and last pixel against the stored bitmap pins both the offset and the
        // extent of the cut.
        EXPECT_EQ(cut.bitmap().pixel(0, 0), stored.pixel(c.x, c.y));
        EXPECT_EQ(cut.bitmap().pixel(c.w - 1, c.h - 1), stored.pixel(c.x + c.w - 1, c.y + c.h - 1));
    }
    // A rectangle lying wholly right of the 200-wide bitmap leaves nothing and gives a null image.
    EXPECT_TRUE(crop(Image(stored), Rect(300, 0, 10, 10)).isNull());
}

// Black in the mask keeps the photo opaque and white makes it transparent. Here the 2 x 2 mask
// covers the 4 x 4 photo so that each mask pixel governs one corner quadrant. Only the outer
// corners are sampled, away from the quadrant edges where values may blend.
TEST(MaskImage, CutsThroughInverseCoverage) {
    const Image photo(test::solid(4, 4, {10, 20, 30, 255}));
    Bitmap oval(2, 2, AlphaInfo::None);
    oval.setPixel(0, 0, {0, 0, 0, 255});
    oval.setPixel(1, 0, {255, 255, 255, 255});
    oval.setPixel(0, 1, {255, 255, 255, 255});
    oval.setPixel(1, 1, {0, 0, 0, 255});
    const Bitmap cut = maskImage(photo, Image(oval)).bitmap();
    EXPECT_EQ(cut.pixel(0, 0).a, 255);
    EXPECT_EQ(cut.pixel(3, 0).a, 0);
    EXPECT_EQ(cut.pixel(0, 3).a, 0);
    EXPECT_EQ(cut.pixel(3, 3).a, 255);
}

// With no orientation the result is a plain left-right mirror: on a width of 4, x maps to 3 - x.
TEST(FlipImage, MirrorsLeftToRightAfterApplyingTheOrientation) {
    const Bitmap stored = distinctPixels(4, 3);
    const Bitmap flipped = flipImage(Image(stored)).bitmap();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(flipped.pixel(x, y), stored.pixel(3 - x, y));
    // Shown upside down, then mirrored: the same as flipped top to bottom.
    const Bitmap fromDown = flipImage(Image(stored, 1, ImageOrientation::Down)).bitmap();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(fromDown.pixel(x, y), stored.pixel(x, 2 - y));
}

// 10 x 10 drawn into 30 x 20 stretches unevenly. The far corner still being green shows the
// drawing reaches the edges.
TEST(ResizeImage, DrawsUprightIntoTheSize) {
    const Image photo(test::solid(10, 10, {0, 255, 0, 255}));
    const Image resized = resizeImage(photo, {30, 20});
    EXPECT_EQ(resized.size(), (Size{30, 20}));
    EXPECT_EQ(resized.bitmap().pixel(29, 19), (Rgba{0, 255, 0, 255}));
    // At the same size, resizing must reproduce every pixel exactly.
    const Bitmap same = resizeImage(Image(distinctPixels(4, 3)), {4, 3}).bitmap();
    EXPECT_EQ(maxDifference(same, distinctPixels(4, 3)), 0);
}

// On a quarter turn the canvas grows to the rotated bounds: 4 x 2 becomes 2 x 4. Stored (0, 0)
// goes to the top-right (1, 0), and stored (3, 1) goes to the bottom-left (0, 3).
TEST(ImageRotatedByRadians, TurnsClockwiseOnScreenOnALargerCanvas) {
    const Bitmap stored = distinctPixels(4, 2);
    const Image turned = imageRotatedByRadians(Image(stored), kHalfPi);
    ASSERT_EQ(turned.size(), (Size{2, 4}));
    // A quarter turn clockwise puts the top-left pixel at the top right.
    EXPECT_EQ(turned.bitmap().pixel(1, 0), stored.pixel(0, 0));
    EXPECT_EQ(turned.bitmap().pixel(0, 3), stored.pixel(3, 1));

    // At 45 degrees a 100 x 100 canvas needs 100 cos 45 + 100 sin 45, about 141.4 wide, hence 142
    // within 1.
    const Image tilted = imageRotatedByRadians(Image(Bitmap(100, 100)), kPi / 4);
    EXPECT_NEAR(tilted.size().width, 142, 1);
}

}  // namespace
}  // namespace mugzap::imaging
