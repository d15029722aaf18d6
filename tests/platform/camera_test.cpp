/*
 * Runs the capture session against GStreamer pipelines given as strings: a live test pattern for
 * the working path, bad sources for the failing one. A session is started with a frame handler and
 * an error handler, then captureStill asks for one image. Results are delivered through the shared
 * main queue, so each test pumps that queue with runUntil before checking. A last test checks
 * captureDevices and hasCamera on folders with no device nodes.
 */
#include "platform/host/camera.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/main_queue.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// The capture path as the camera runs it, with GStreamer's test pattern as the source.
constexpr const char* kTestPattern = "videotestsrc is-live=true pattern=smpte ! video/x-raw,width=320,height=240";

TEST(CaptureSession, AStillFromTheTestPatternArrivesOnTheMainQueueAtItsSize) {
    MainQueue& queue = MainQueue::shared();
    auto session = makeCaptureSession(kTestPattern);
    int frames = 0;
    std::optional<Error> failure;
    // start returns nullopt when it succeeds; a failure at start comes back as an Error.
    ASSERT_EQ(session->start({[&](const Image& frame) {
                                  EXPECT_TRUE(queue.isMainThread());
                                  EXPECT_EQ(frame.size(), (Size{320, 240}));
                                  ++frames;
                              },
                              [&](const Error& e) { failure = e; }}),
              std::nullopt);
    // Two preview frames show the pipeline is running before a still is requested.
    ASSERT_TRUE(queue.runUntil([&] { return frames >= 2; }, 20)) << "no preview frames";

    std::optional<Result<Image>> still;
    session->captureStill([&](Result<Image> image) {
        EXPECT_TRUE(queue.isMainThread());
        still = std::move(image);
    });
    ASSERT_TRUE(queue.runUntil([&] { return still.has_value(); }, 20));
    ASSERT_TRUE(still->ok()) << still->error().description;
    const Image& image = still->value();
    // The still keeps the pattern's 320 by 240 size, at scale 1 and upright.
    EXPECT_EQ(image.size(), (Size{320, 240}));
    EXPECT_EQ(image.scale(), 1);
    EXPECT_EQ(image.orientation(), ImageOrientation::Up);
    // The pattern's first bar is white-ish, its top-right bar blue; every pixel is opaque.
    EXPECT_GT(image.bitmap().pixel(10, 10).r, 150);
    EXPECT_GT(image.bitmap().pixel(310, 10).b, 150);
    EXPECT_LT(image.bitmap().pixel(310, 10).r, 100);
    EXPECT_EQ(image.bitmap().pixel(160, 230).a, 255);
    EXPECT_FALSE(failure.has_value());
}

TEST(CaptureSession, SourcesThatCannotRunGiveAnErrorAndStillsTheirError) {
    MainQueue& queue = MainQueue::shared();
    for (const char* source :
         {"v4l2src device=/no/such/video0", "no-such-element", "videotestsrc ! video/x-raw,width=0"}) {
        auto session = makeCaptureSession(source);
        std::optional<Error> failure;
        std::optional<Error> started = session->start({[](const Image&) {}, [&](const Error& e) { failure = e; }});
        // Either the start says so, or the failure follows on the main queue.
        if (!started) {
            ASSERT_TRUE(queue.runUntil([&] { return failure.has_value(); }, 10)) << source;
        }
        const Error error = started ? *started : *failure;
        EXPECT_EQ(error.domain, kCameraErrorDomain) << source;
        EXPECT_FALSE(error.description.empty()) << source;

        // A still asked of a session that never ran still gets a result, and it is an error.
        std::optional<Result<Image>> still;
        session->captureStill([&](Result<Image> image) { still = std::move(image); });
        ASSERT_TRUE(queue.runUntil([&] { return still.has_value(); }, 10)) << source;
        EXPECT_FALSE(still->ok()) << source;
    }
}

TEST(CaptureSession, CanBeDestroyedFromInsideItsOwnHandlers) {
    MainQueue& queue = MainQueue::shared();
    // The session is destroyed from inside a preview frame's handler, then from inside a still's
    // handler.
    for (const bool inStill : {false, true}) {
        std::unique_ptr<CaptureSession> session = makeCaptureSession(kTestPattern);
        auto destroy = [&] { session.reset(); };
        ASSERT_EQ(session->start({[&](const Image&) {
                                      if (!inStill) destroy();
                                  },
                                  [](const Error&) {}}),
                  std::nullopt);
        if (inStill) session->captureStill([&](Result<Image>) { destroy(); });
        EXPECT_TRUE(queue.runUntil([&] { return session == nullptr; }, 20)) << (inStill ? "still" : "frame");
        queue.runFor(0.2);  // whatever the stopped pipeline had posted finds nobody
    }
}

TEST(CaptureDevices, OnlyVideoCaptureNodesCount) {
    test::TemporaryDirectory folder;
    // Plain files named like device nodes are no cameras, nor is a folder without any.
    EXPECT_TRUE(captureDevices(folder.path()).empty());
    EXPECT_FALSE(hasCamera(folder.path()));
    // A plain file named video0 and an empty folder named video1 both fail to count.
    std::ofstream(folder.path() / "video0") << "not a device";
    std::filesystem::create_directory(folder.path() / "video1");
    EXPECT_TRUE(captureDevices(folder.path()).empty());
    EXPECT_FALSE(hasCamera(folder.path()));
    // A missing folder gives an empty list.
    EXPECT_TRUE(captureDevices(folder.path() / "missing").empty());
}

}  // namespace
}  // namespace mugzap
