// A face's cut-outs from plain images: the same on a worker thread as on the
// main one, transparent outside the oval.

#include <gtest/gtest.h>

#include <thread>

#include "editor/zara_cutouts.h"
#include "platform/graphics/image_codec.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

TEST(ZaraCutouts, MadeOnAWorkerThreadTheyAreTheSameAsOnTheMainThread) {
    const Image photo(test::solid(400, 300, {180, 140, 120, 255}));
    const Image mask = readImageFile(MUGZAP_ASSETS "/maskBig.png").value();
    const Rect face(101, 51, 121, 100);
    editor::ZaraCutouts onWorker;
    // One after the other: cairo's own caches, shared by concurrent drawing, use atomics that
    // ThreadSanitizer cannot see, and this test should stay clean under it.
    std::thread([&] { onWorker = editor::makeZaraCutouts(photo, face, 0.6f, mask); }).join();
    const editor::ZaraCutouts here = editor::makeZaraCutouts(photo, face, 0.6f, mask);
    EXPECT_EQ(test::maxDifference(onWorker.cutout.bitmap(), here.cutout.bitmap()), 0);
    EXPECT_EQ(test::maxDifference(onWorker.upright.bitmap(), here.upright.bitmap()), 0);

    // The crop is even-sized; the upright cut-out has the face rectangle's size.
    EXPECT_EQ(here.cutout.size(), (Size{120, 100}));
    ASSERT_EQ(here.upright.size(), (Size{121, 100}));
    const Bitmap& upright = here.upright.bitmap();
    EXPECT_EQ(upright.pixel(0, 0).a, 0);
    EXPECT_EQ(upright.pixel(120, 99).a, 0);
    EXPECT_EQ(upright.pixel(60, 50).a, 255);
}

}  // namespace
}  // namespace mugzap
