/*
 * Tests blendedCopy, which recolours a copied patch to match the photo it is placed on while
 * keeping the patch's alpha and its internal detail. ovalCopy builds a premultiplied patch with an
 * opaque core, a feathered ring and a transparent outside. flatPhoto builds the photo, either one
 * colour or vertical stripes four columns wide. Placement is passed as a centre, a scale and an
 * angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "imaging/seamless_paste.h"

namespace mugzap::imaging {
namespace {

// A copy w × h of one colour with a hard oval inside a feathered ring, transparent outside.
Image ovalCopy(int w, int h, Rgba colour) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel centres (the + 0.5) are measured from the middle and divided by the
            // half-sides, so the oval's rim is at r = 1 for any w and h.
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opaque inside r < 0.8, falling linearly to 0 at r = 1: r = 0.9 gives 0.5.
            const float alpha = r < 0.8f ? 1 : r < 1 ? (1 - r) / 0.2f : 0;
            const auto a = static_cast<std::uint8_t>(std::lround(alpha * 255));
            // Channels are premultiplied, so none exceeds alpha: 200 at alpha 0.5 is stored as
            // 100.
            auto premultiplied = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * alpha)); };
            bitmap.setPixel(x, y, {premultiplied(colour.r), premultiplied(colour.g), premultiplied(colour.b), a});
        }
    return Image(std::move(bitmap));
}

Image flatPhoto(int w, int h, Rgba colour, Rgba stripe) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.setPixel(x, y, (x / 4) % 2 ? stripe : colour);
    return Image(std::move(bitmap));
}

// A copy of one colour over a face of another takes on the face's colour,
// in its middle as along its edge, and keeps its own alpha.
TEST(SeamlessPaste, TakesOnTheColourOfTheFaceItCovers) {
    struct Case {
        const char* what;
        Rgba copy, face;
    };
    const Case cases[] = {
        {"pale over dark", {235, 200, 180, 255}, {120, 80, 60, 255}},
        {"dark over pale", {90, 60, 40, 255}, {240, 210, 190, 255}},
        {"grey over tinted", {128, 128, 128, 255}, {200, 150, 120, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image copy = ovalCopy(60, 80, c.copy);
        // Passing the face colour twice makes the photo uniform, so the expected colour is the
        // same wherever the copy lands.
        const Image photo = flatPhoto(200, 200, c.face, c.face);
        const Image blended = blendedCopy(copy, photo, {.centre = {100, 100}, .scale = 1.2f, .angle = 0.3f});
        ASSERT_EQ(blended.pixelWidth(), 60);
        ASSERT_EQ(blended.pixelHeight(), 80);
        // (30, 40) is the centre. (30, 6) has dy of about -0.84, so it lies in the feathered ring
        // with alpha about 0.81. (8, 40) has dx of about -0.72, so it is still in the opaque core
        // near the left edge.
        for (auto [x, y] : {std::pair{30, 40}, {30, 6}, {8, 40}}) {
            const Rgba before = copy.bitmap().pixel(x, y), after = blended.bitmap().pixel(x, y);
            EXPECT_EQ(after.a, before.a);
            const float a = after.a / 255.0f;
            // Colour is premultiplied, so the face colour is expected scaled by the pixel's alpha,
            // within 4 levels.
            EXPECT_NEAR(after.r, c.face.r * a, 4) << x << "," << y;
            EXPECT_NEAR(after.g, c.face.g * a, 4) << x << "," << y;
            EXPECT_NEAR(after.b, c.face.b * a, 4) << x << "," << y;
        }
        // The corner lies outside r = 1 and must stay fully transparent after blending.
        EXPECT_EQ(blended.bitmap().pixel(0, 0).a, 0);
    }
}

// The copy's own detail survives: its brightness steps stay steps.
TEST(SeamlessPaste, KeepsTheCopysDetail) {
    Image copy = ovalCopy(60, 80, {200, 160, 140, 255});
    Bitmap detailed = copy.bitmap();
    // A dark 20 x 10 block inside the core, on rows 35 to 44, provides a step of 100 in red
    // against the surrounding 200.
    for (int y = 35; y < 45; ++y)
        for (int x = 20; x < 40; ++x) detailed.setPixel(x, y, {100, 60, 50, 255});
    copy = Image(std::move(detailed));
    // The 4-column stripes give the face its own variation, which should not wipe out the copy's
    // step.
    const Image photo = flatPhoto(200, 200, {150, 110, 90, 255}, {170, 130, 110, 255});
    const Image blended = blendedCopy(copy, photo, {.centre = {100, 100}, .scale = 1, .angle = 0});
    // (30, 30) is above the block and (30, 40) is inside it, so the step must survive at more than
    // 40 of its original 100.
    const int step = blended.bitmap().pixel(30, 30).r - blended.bitmap().pixel(30, 40).r;
    EXPECT_GT(step, 40);
}

TEST(SeamlessPaste, EmptyPicturesComeBackUnchanged) {
    const Image copy = ovalCopy(10, 10, {1, 2, 3, 255});
    // With no photo the copy comes back as it was. Word 55 of the 10 x 10 bitmap lies inside the
    // oval, so a changed colour there would show.
    EXPECT_EQ(blendedCopy(copy, Image(), {}).bitmap().words()[55], copy.bitmap().words()[55]);
    // A null copy gives a null result.
    EXPECT_TRUE(blendedCopy(Image(), copy, {}).isNull());
}

}  // namespace
}  // namespace mugzap::imaging
