#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/image_codec.h"

namespace mugzap {
namespace {

// The home screen's logo (a face and the name) sits in the middle of its picture.
TEST(Artwork, TheLogoIsCentred) {
    auto logo = readImageFile(std::filesystem::path(MUGZAP_ARTWORK_DIR) / "MugzapLogo.png");
    ASSERT_TRUE(logo.ok()) << logo.error().description;
    const Bitmap& b = logo.value().bitmap();
    int left = b.width(), right = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y).a > 32) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, (b.width() - 1) / 2.0, 2.0) << "drawn from " << left << " to " << right;
}

}  // namespace
}  // namespace mugzap
