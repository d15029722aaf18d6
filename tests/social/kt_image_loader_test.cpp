/*
 * Tests KTImageLoader against a local server and a URL cache stored in a temporary folder. The
 * server counts hits on picture.jpg and flaky.jpg, serves an HTML page for testing refused
 * non-image data, and cuts flaky.jpg short. Each handler call is appended to an Outcome list, and
 * waitFor runs the main queue until enough calls arrive or 30 seconds pass.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_cache.h"
#include "platform/url_loading/url_error.h"
#include "social/graph/kt_image_loader.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using namespace std::chrono_literals;

// One handler call; fromCache tells whether the image was served from the cache.
struct Outcome {
    std::optional<Error> error;
    std::optional<Image> image;
    std::string url;
    bool fromCache = false;
};

class KTImageLoaderTest : public ::testing::Test {
protected:
    // The list is captured by reference, so it must outlive every download that may still call
    // back.
    KTImageLoaderHandler recordInto(std::vector<Outcome>& outcomes) {
        return [&outcomes](const std::optional<Error>& error, const std::optional<Image>& image, const std::string& url,
                           bool fromCache) {
            outcomes.push_back({error, image, url, fromCache});
        };
    }
    bool waitFor(const std::vector<Outcome>& outcomes, std::size_t count) {
        return MainQueue::shared().runUntil([&] { return outcomes.size() >= count; }, 30);
    }

    test::TemporaryDirectory folder;
    URLCache cache{folder.path() / "responses.sqlite", 4 * 1024 * 1024};
    // Atomic because the server's handlers run on its own threads while the test reads the counts.
    std::atomic<int> pictureRequests{0}, flakyRequests{0};
    const std::vector<std::uint8_t> jpeg = jpegRepresentation(Image(test::distinctPixels(8, 8)), 0.8f).value();
    // Handlers capture this, so jpeg and the counters are declared before server and exist before
    // any request arrives.
    test::StandInServer server{[this](httplib::Server& s) {
        s.Get("/picture.jpg", [this](const httplib::Request&, httplib::Response& res) {
            ++pictureRequests;
            // An hour's max-age makes the response cacheable, so a repeat request can be answered
            // from the cache.
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
        });
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content("<html></html>", "text/html");
        });
        // Cuts the connection short every time: a failure that may pass, so it is tried twice.
        s.Get("/flaky.jpg", [this](const httplib::Request&, httplib::Response& res) {
            ++flakyRequests;
            res.set_header("Content-Length", "1000");
            // Content-Length promises 1000 bytes, but the provider writes 3 and returns false,
            // ending the response early.
            res.set_content_provider(1000, "image/jpeg", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write("abc", 3);
                return false;
            });
        });
    }};
    // Declared last, so it is destroyed before the server and the cache it uses.
    KTImageLoader loader{cache};
};

// Two calls give one server hit, and only the second outcome is marked as coming from the cache.
TEST_F(KTImageLoaderTest, ASecondRequestIsAnsweredFromTheCache) {
    std::vector<Outcome> outcomes;
    loader.getImageAtURL(server.url("/picture.jpg"), recordInto(outcomes));
    ASSERT_TRUE(waitFor(outcomes, 1));
    loader.getImageAtURL(server.url("/picture.jpg"), recordInto(outcomes));
    ASSERT_TRUE(waitFor(outcomes, 2));
    for (const Outcome& o : outcomes) {
        EXPECT_FALSE(o.error);
        ASSERT_TRUE(o.image);
        EXPECT_EQ(o.image->pixelWidth(), 8);
        EXPECT_EQ(o.url, server.url("/picture.jpg"));
    }
    EXPECT_FALSE(outcomes[0].fromCache);
    EXPECT_TRUE(outcomes[1].fromCache);
    EXPECT_EQ(pictureRequests, 1);
}

TEST_F(KTImageLoaderTest, FailuresReachTheHandler) {
    struct Case {
        std::string url;
        std::string domain;
        int code;
        int flakyTries;
    };
    // The page decodes to no image and gives kKTImageLoaderInvalidImageData, and its response is
    // kept out of the cache, as checked after the loop.
    const Case cases[] = {
        {server.url("/page.html"), kKTImageLoaderErrorDomain, kKTImageLoaderInvalidImageData, 0},
        {"not a url at all", kURLErrorDomain, kURLErrorBadURL, 0},
        {"gopher://127.0.0.1/x.jpg", kURLErrorDomain, kURLErrorUnsupportedURL, 0},
        // Both attempts fail: the last error is reported rather than nothing.
        {server.url("/flaky.jpg"), kURLErrorDomain, kURLErrorNetworkConnectionLost, 2},
    };
    for (const Case& c : cases) {
        flakyRequests = 0;
        std::vector<Outcome> outcomes;
        loader.getImageAtURL(c.url, recordInto(outcomes));
        ASSERT_TRUE(waitFor(outcomes, 1)) << c.url;
        ASSERT_TRUE(outcomes[0].error) << c.url;
        EXPECT_EQ(outcomes[0].error->domain, c.domain) << c.url;
        EXPECT_EQ(outcomes[0].error->code, c.code) << c.url << " " << outcomes[0].error->description;
        EXPECT_FALSE(outcomes[0].image);
        // flakyTries counts server hits: 2 for flaky.jpg shows a single retry; 0 for the rest.
        EXPECT_EQ(flakyRequests, c.flakyTries);
    }
    URLRequest page;
    page.url = server.url("/page.html");
    EXPECT_FALSE(cache.cachedResponseForRequest(page));
}

// Downloads queued while suspended are cancelled without any handler call. After resuming, only
// the new ?c download reaches the server.
TEST_F(KTImageLoaderTest, CancelledDownloadsNeverCallTheirHandlers) {
    std::vector<Outcome> dropped, kept;
    loader.suspendImageDownloads();
    loader.getImageAtURL(server.url("/picture.jpg?a"), recordInto(dropped));
    loader.getImageAtURL(server.url("/picture.jpg?b"), recordInto(dropped));
    // The look-ups run on threads of their own; wait until both downloads are queued.
    for (int i = 0; i < 30'000 && loader.queuedDownloadCount() < 2; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(loader.queuedDownloadCount(), 2u);
    loader.cancelImageDownloads();
    loader.resumeImageDownloads();
    loader.getImageAtURL(server.url("/picture.jpg?c"), recordInto(kept));
    ASSERT_TRUE(waitFor(kept, 1));
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(pictureRequests, 1);
}

// Bad URLs, bad server responses and file errors are final and not retried; timeouts, refused
// connections and dropped connections are retried.
TEST(KTImageLoaderCodes, OnlyFinalCodesAreNotRetried) {
    for (int code : {kURLErrorBadURL, kURLErrorUnsupportedURL, kURLErrorRedirectToNonExistentLocation,
                     kURLErrorBadServerResponse, kURLErrorFileDoesNotExist, kURLErrorFileIsDirectory})
        EXPECT_FALSE(KTImageLoader::isRetried(code)) << code;
    for (int code : {kURLErrorTimedOut, kURLErrorCannotConnectToHost, kURLErrorNetworkConnectionLost})
        EXPECT_TRUE(KTImageLoader::isRetried(code)) << code;
}

}  // namespace
}  // namespace mugzap
