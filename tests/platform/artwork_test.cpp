#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

namespace mugzap {
namespace {

double luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A premultiplied pixel laid over an opaque ground, as luminance.
double luminanceOver(Rgba p, Rgba ground) {
    const double rest = (255.0 - p.a) / 255.0;
    return luminance(p.r + ground.r * rest, p.g + ground.g * rest, p.b + ground.b * rest);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Text we draw reaches 4.5 : 1 against what lies under it: the text's colour is the pixel of the
// region that stands out most from the ground sampled beside the text.
TEST(Artwork, TextStandsOutAtFourAndAHalfToOne) {
    struct Case {
        const char* artwork;
        int groundX, groundY;
        int x, y, width, height;  // the text's region
        Rgba under;               // what shows through clear pixels
    };
    const Rgba white{255, 255, 255, 255};
    // The editor's veil (0.78 black) over a white photo: the lightest the instructions' ground gets.
    const Rgba veiled{56, 56, 56, 255};
    const Case cases[] = {
        {"loading", 6, 22, 100, 10, 120, 24, white},           // "Finding faces..."
        {"CellShareButton", 12, 13, 30, 5, 35, 17, white},     // "Share"
        {"CellSaveButton", 12, 13, 30, 5, 35, 17, white},      // "Save"
        {"CellSharedLogo", 94, 1, 30, 5, 60, 17, white},       // "Shared!" on the white row
        {"MiddlePhoto", 100, 182, 70, 158, 60, 18, white},     // "Tap me!"
        {"8", 630, 40, 200, 20, 280, 40, white},               // the watermark over a white picture
        {"translucent", 0, 0, 60, 330, 200, 14, veiled},       // "Tap anywhere to start"
        {"translucentMouse", 0, 0, 40, 182, 240, 14, veiled},  // the mouse's forms
    };
    for (const Case& c : cases) {
        auto read = readImageFile(std::filesystem::path(MUGZAP_ARTWORK_DIR) / (std::string(c.artwork) + ".png"));
        ASSERT_TRUE(read.ok()) << c.artwork << ": " << read.error().description;
        const Bitmap& b = read.value().bitmap();
        const double ground = luminanceOver(b.pixel(c.groundX, c.groundY), c.under);
        double best = 1;
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x)
                best = std::max(best, contrast(ground, luminanceOver(b.pixel(x, y), c.under)));
        EXPECT_GE(best, 4.5) << c.artwork;
    }
    // The share screen's white header and words of encouragement, on its paper from top to bottom.
    auto paper = readImageFile(std::filesystem::path(MUGZAP_ARTWORK_DIR) / "backgroundwithshadow.png");
    ASSERT_TRUE(paper.ok());
    for (int y : {20, 240, 470})
        EXPECT_GE(contrast(1.0, luminanceOver(paper.value().bitmap().pixel(160, y), white)), 4.5) << "paper at " << y;
}

}  // namespace
}  // namespace mugzap
