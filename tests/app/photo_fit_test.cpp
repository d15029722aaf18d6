#include <gtest/gtest.h>

#include <filesystem>

#include "app/photo_fit.h"
#include "platform/storage/files.h"
#include "platform/graphics/upright_bitmap.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

namespace fs = std::filesystem;

TEST(PhotoFit, ExifTurnedPhotosComeOutUpright) {
    // A picture with a red top half, stored turned as a camera would store it for
    // each EXIF orientation: after fitting, the red half is on top again.
    const int w = 48, h = 32;
    Bitmap upright(w, h, AlphaInfo::NoneSkipLast);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            upright.setPixel(x, y,
                             y < h / 2   ? Rgba{255, 0, 0, 255}
                             : x < w / 2 ? Rgba{0, 0, 255, 255}
                                         : Rgba{0, 255, 0, 255});
    // The stored bitmap for orientation o is the one that o turns back into `upright`.
    const ImageOrientation inverse[] = {
        ImageOrientation::Up,           ImageOrientation::Down,          ImageOrientation::Right,
        ImageOrientation::Left,         ImageOrientation::UpMirrored,    ImageOrientation::DownMirrored,
        ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored,
    };
    const int exifFor[] = {1, 3, 8, 6, 2, 4, 5, 7};
    for (int o = 0; o < 8; ++o) {
        const auto stored = uprightBitmap(Image(upright, 1, inverse[o]));
        const auto jpeg = jpegRepresentation(Image(stored, 1, ImageOrientation::Up), 1.0f).value();
        const Image photo = decodeImage(test::withExifOrientation(jpeg, exifFor[o])).value();
        const Image fitted = fitPhotoForEditing(photo);
        ASSERT_EQ(fitted.size(), (Size{w, h})) << "orientation " << o;
        // JPEG blurs colour edges: compare the middles of the three areas.
        EXPECT_GT(fitted.bitmap().pixel(w / 2, h / 4).r, 200) << "orientation " << o;
        EXPECT_GT(fitted.bitmap().pixel(w / 4, 3 * h / 4).b, 200) << "orientation " << o;
        EXPECT_GT(fitted.bitmap().pixel(3 * w / 4, 3 * h / 4).g, 200) << "orientation " << o;
    }
}

TEST(PhotoFit, LargePhotosAreFittedInto1024) {
    const fs::path sample = fs::path(MUGZAP_ASSETS) / "sample.jpg";
    auto photo = readPhotoForEditing(sample);
    ASSERT_TRUE(photo.ok()) << photo.error().description;
    EXPECT_EQ(photo.value().size(), (Size{1024, 683}));
    EXPECT_EQ(photo.value().orientation(), ImageOrientation::Up);
    EXPECT_EQ(photo.value().scale(), 1);
}

TEST(PhotoFit, SmallPhotosKeepTheirSize) {
    const Image small(Bitmap(640, 480), 1, ImageOrientation::Right);
    EXPECT_EQ(fitPhotoForEditing(small).size(), (Size{480, 640}));
}

}  // namespace
}  // namespace mugzap
