/*
 * Tests resizing: aspect fit and fill sizes, orientation handling, cropping, thumbnails with a
 * border and rounded corners, and null inputs. A second group compares the high-quality reduction
 * with the drawing resize on a real photo, checks that it keeps a flat colour, and checks that it
 * turns the picture upright after scaling. Results are judged by size, single pixels, and the
 * largest byte difference against uprightBitmap or solid bitmaps.
 */
#include <gtest/gtest.h>

#include "imaging/resize.h"

#include "platform/graphics/upright_bitmap.h"
#include "platform/runtime/exceptions.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging {
namespace {

using test::distinctPixels;
using test::maxDifference;

TEST(ResizedImageWithContentMode, FitAndFillSizes) {
    // A 300 x 200 picture for the small boxes; boxes wider than 600 use the 3000 x 2000 one.
    const Image photo(Bitmap(300, 200));
    struct Case {
        ContentMode mode;
        Size box;
        Size out;
    };
    // Fit scales by the smaller ratio and fill by the larger. A 612 box on 3000 x 2000 gives 0.306
    // and 918 x 612; a 100 box on 300 x 200 gives 0.5 and 150 x 100.
    const Case cases[] = {
        {ContentMode::ScaleAspectFit, {1024, 1024}, {1024, 683}},  // 682.67 rounded out
        {ContentMode::ScaleAspectFill, {612, 612}, {918, 612}},
        {ContentMode::ScaleAspectFit, {150, 150}, {150, 100}},
        {ContentMode::ScaleAspectFill, {100, 100}, {150, 100}},
    };
    for (const Case& c : cases) {
        const Image big(Bitmap(3000, 2000));
        const Image& source = c.box.width > 600 ? big : photo;
        const Image result = resizedImageWithContentMode(source, c.mode, c.box, InterpolationQuality::High);
        EXPECT_EQ(result.size(), c.out);
        EXPECT_EQ(result.orientation(), ImageOrientation::Up);
    }
}

TEST(ResizedImageWithContentMode, TurnedPhotosAreMeasuredAsShown) {
    // Stored 2000 x 3000 but shown turned right: 3000 x 2000 as the user sees it.
    const Image photo(Bitmap(2000, 3000), 1, ImageOrientation::Right);
    // Shown as 3000 x 2000, the fit into 1024 is 1024 x 682.67, rounded up to 683, just as for an
    // unturned photo.
    EXPECT_EQ(resizedImageWithContentMode(photo, ContentMode::ScaleAspectFit, {1024, 1024}, InterpolationQuality::High)
                  .size(),
              (Size{1024, 683}));
}

TEST(ResizedImageWithContentMode, OtherModesAreProgrammingErrors) {
    // Modes 0, 3 and −1 are refused, and each message must carry the number given.
    for (int mode : {0, 3, -1}) {
        try {
            resizedImageWithContentMode(Image(Bitmap(2, 2)), static_cast<ContentMode>(mode), {1, 1},
                                        InterpolationQuality::High);
            // Reached only if no exception was thrown.
            FAIL() << "mode " << mode;
        } catch (const InvalidArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), "Unsupported content mode: " + std::to_string(mode));
        }
    }
}

TEST(ResizedImage, EveryOrientationComesOutUprightPixelForPixel) {
    const Bitmap stored = distinctPixels(5, 3);
    // All eight orientation values, 0 … 7.
    for (int o = 0; o < 8; ++o) {
        const Image photo(stored, 1, static_cast<ImageOrientation>(o));
        // Resizing to the shown size must give exactly the bytes of uprightBitmap: the pixels are
        // only reordered, not resampled.
        const Image result = resizedImage(photo, photo.size(), InterpolationQuality::High);
        EXPECT_EQ(result.orientation(), ImageOrientation::Up);
        EXPECT_EQ(maxDifference(result.bitmap(), *uprightBitmap(photo)), 0) << "orientation " << o;
    }
}

TEST(ResizedImage, DownscalingAveragesNeighbours) {
    // Alternating black and white columns shrink to grey, not to one of the two.
    Bitmap stripes(64, 8, AlphaInfo::NoneSkipLast);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) stripes.setPixel(x, y, x % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255});
    const Bitmap small = resizedImage(Image(stripes), {16, 2}, InterpolationQuality::High).bitmap();
    // The checked pixel must be within 20 of mid-grey.
    EXPECT_NEAR(small.pixel(8, 1).r, 128, 20);
}

TEST(CroppedImage, TakesTheStoredRectangleAndDropsTheOrientation) {
    const Bitmap stored = distinctPixels(6, 4);
    // The rectangle is read as x, y, width, height and cut from the stored pixels, whatever the
    // orientation Down would show.
    const Image cut = croppedImage(Image(stored, 1, ImageOrientation::Down), Rect(1, 1, 3, 2));
    ASSERT_EQ(cut.size(), (Size{3, 2}));
    EXPECT_EQ(cut.orientation(), ImageOrientation::Up);
    // The cut's (0, 0) is stored (1, 1), and its (2, 1) is stored (3, 2).
    EXPECT_EQ(cut.bitmap().pixel(0, 0), stored.pixel(1, 1));
    EXPECT_EQ(cut.bitmap().pixel(2, 1), stored.pixel(3, 2));
}

TEST(ThumbnailImage, FillsThenCropsTheCentre) {
    // 300 x 200 with a distinct colour per 50-pixel column band.
    Bitmap bands(300, 200, AlphaInfo::NoneSkipLast);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) bands.setPixel(x, y, {static_cast<std::uint8_t>(x / 50 * 50), 0, 0, 255});
    // A thumbnail side of 100, with 0 for both of the values the next test sets to 2 and 5.
    const Image thumb = thumbnailImage(Image(bands), 100, 0, 0, InterpolationQuality::High);
    ASSERT_EQ(thumb.size(), (Size{100, 100}));
    // Filled to 150 x 100 (a band is 25 px) and cropped from x = 25: the thumbnail starts in band 1.
    EXPECT_EQ(thumb.bitmap().pixel(5, 50).r, 50);
    // x = 95 is 120 in the filled picture, which is band 4 with red 200.
    EXPECT_EQ(thumb.bitmap().pixel(95, 50).r, 200);
}

TEST(ThumbnailImage, BorderAndCorners) {
    const Image thumb =
        thumbnailImage(Image(test::solid(40, 40, {0, 0, 255, 255})), 20, 2, 5, InterpolationQuality::High);
    // A side of 20 plus a 2-pixel border on each side gives 24.
    ASSERT_EQ(thumb.size(), (Size{24, 24}));
    EXPECT_EQ(thumb.bitmap().pixel(0, 12).a, 0);  // border
    // (2, 2) lies just inside the border at a corner, which the rounding of 5 cuts away.
    EXPECT_EQ(thumb.bitmap().pixel(2, 2).a, 0);   // rounded corner
    EXPECT_EQ(thumb.bitmap().pixel(12, 12), (Rgba{0, 0, 255, 255}));
}

TEST(ResizeOperations, ImagesWithoutPixelsGiveEmptyResults) {
    // Null images give null results for resize, fit and crop alike.
    EXPECT_TRUE(resizedImage(Image(), {10, 10}, InterpolationQuality::High).isNull());
    EXPECT_TRUE(resizedImageWithContentMode(Image(), ContentMode::ScaleAspectFit, {10, 10}, InterpolationQuality::High)
                    .isNull());
    EXPECT_TRUE(croppedImage(Image(), Rect(0, 0, 1, 1)).isNull());
}

}  // namespace
}  // namespace mugzap::imaging

namespace mugzap::imaging {
namespace {

// The mean and the largest difference of any component between two bitmaps of one size.
std::pair<double, int> differences(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}) {
                sum += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    // Each pixel contributes four component differences, so the sum is divided by 4 × width ×
    // height. The loops take their sizes from a alone.
    return {sum / (4.0 * a.width() * a.height()), largest};
}

const Image& realPhoto() {
    // Decoded on first use and then shared by every reduction test.
    static const Image photo = readImageFile(MUGZAP_ASSETS "/sample.jpg").value();
    return photo;
}

TEST(Reductions, MatchTheDrawingFilterWithinRounding) {
    const Image& photo = realPhoto();
    // Mild reductions too, down to a pixel less (the fit of a JPEG decoded at 3/8 shrinks by 0.89).
    for (const Size size : {Size{1024, 683}, Size{1500, 1000}, Size{300, 200}, Size{2736, 1824}, Size{3071, 2048}}) {
        const Image ours = resizedImage(photo, size, InterpolationQuality::High);
        // The overload with an explicit Up transform and false is the drawing filter the test name
        // compares against.
        const Image drawn = resizedImage(photo, size, transformForOrientation(ImageOrientation::Up, size), false,
                                         InterpolationQuality::High);
        ASSERT_EQ(ours.pixelWidth(), drawn.pixelWidth());
        ASSERT_EQ(ours.pixelHeight(), drawn.pixelHeight());
        const auto [mean, largest] = differences(ours.bitmap(), drawn.bitmap());
        // Both filters are cubic; they differ by the odd step along sharp edges.
        EXPECT_LT(mean, 1.0) << size.width << " x " << size.height << ", largest " << largest;
    }
}

TEST(Reductions, KeepAFlatColourExactly) {
    const Image flat(test::solid(301, 207, {10, 200, 77, 255}));
    // 301 x 207 to 97 x 33 is a ratio that is not a whole number in either direction. Every output
    // pixel must still be exactly the input colour.
    const Image out = resizedImage(flat, {97, 33}, InterpolationQuality::High);
    EXPECT_EQ(maxDifference(out.bitmap(), test::solid(97, 33, {10, 200, 77, 255})), 0);
}

TEST(Reductions, TurnThePictureUprightAfterwards) {
    const Bitmap stored = test::distinctPixels(90, 60);
    // The reference: the stored picture reduced while upright.
    const Image upright = resizedImage(Image(stored), {30, 20}, InterpolationQuality::High);
    for (int o = 1; o < 8; ++o) {
        const Image photo(stored, 1, static_cast<ImageOrientation>(o));
        const Size shown = photo.size();
        // A third of the shown size: 30 x 20 or 20 x 30, depending on whether the orientation
        // swaps the sides.
        const Image result = resizedImage(photo, {shown.width / 3, shown.height / 3}, InterpolationQuality::High);
        EXPECT_EQ(result.orientation(), ImageOrientation::Up);
        // Turning the reduced upright picture by the same orientation must give exactly the
        // reduced turned photo. That holds when the reduction works on the stored pixels and the
        // turn comes afterwards.
        const Image back(uprightBitmap(Image(upright.bitmap(), 1, static_cast<ImageOrientation>(o))), 1,
                         ImageOrientation::Up);
        EXPECT_EQ(maxDifference(result.bitmap(), back.bitmap()), 0) << o;
    }
}

}  // namespace
}  // namespace mugzap::imaging
