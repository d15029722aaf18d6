// The Graph client against the Graph stand-in on loopback, beside plain
// libcurl doing the same exchange: a GET of /me, and a POST of a 1024 × 683
// photo with its caption to /me/photos (the client encoding the picture, or
// given its JPEG bytes). Then the multipart body of that photo alone.
// Steadier figures on a shared machine:
//   taskset -c 1 mugzap_graph_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>

#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "social/common/multipart_boundary.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/multipart_body.h"
#include "bench/graph_session.h"

namespace {

using namespace mugzap;

using bench::session;
using bench::standIn;

// A 1024 × 683 piece of the bundled photo: a real picture's JPEG size.
const Image& photo() {
    static const Image picture = [] {
        DecodeOptions options;
        options.minimumFitSide = 1024;
        auto whole = readImageFile(MUGZAP_ASSETS "/sample.jpg", options);
        if (!whole) return Image();
        return Image(bitmapInRect(whole.value().bitmap(), Rect(0, 0, 1024, 683)));
    }();
    return picture;
}

const std::shared_ptr<const std::vector<std::uint8_t>>& photoJPEG() {
    static const auto bytes =
        std::make_shared<const std::vector<std::uint8_t>>(jpegRepresentation(photo(), kGraphJPEGQuality).value());
    return bytes;
}

GraphParameters photoParameters(GraphParameterValue file) {
    return {{"access_token", std::string(test::GraphStandIn::kFirstToken)},
            {"file", std::move(file)},
            {"format", std::string("json")},
            {"message", std::string("This is my new favorite app. Go Mugzap your pics now!")}};
}

void runToCompletion(benchmark::State& state, const std::function<void(std::function<void()>)>& send) {
    for (auto _ : state) {
        bool done = false;
        send([&] { done = true; });
        if (!MainQueue::shared().runUntil([&] { return done; }, 30)) state.SkipWithError("no answer");
    }
}

void GraphGet(benchmark::State& state) {
    runToCompletion(state, [](std::function<void()> done) {
        session().requestWithGraphPath(
            "/me", [done](const nlohmann::json&) { done(); }, [done](const Error&) { done(); });
    });
}
BENCHMARK(GraphGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void GraphPhotoPost(benchmark::State& state, bool preEncoded) {
    runToCompletion(state, [preEncoded](std::function<void()> done) {
        auto request = KTFacebookRequest::requestWithGraphPath("/me/photos");
        request.setHttpMethod("POST");
        request.addParameter("message", std::string("This is my new favorite app. Go Mugzap your pics now!"));
        request.addParameter("file", preEncoded ? GraphParameterValue(JPEGData{photoJPEG()}) : photo());
        session().fetchRequest(
            request, [done](const nlohmann::json&) { done(); }, [done](const Error&) { done(); });
    });
}
BENCHMARK_CAPTURE(GraphPhotoPost, image, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(GraphPhotoPost, jpeg, true)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::size_t collect(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// One easy handle, as a careful libcurl user would keep; the stand-in closes every connection all the same.
void PlainLibcurl(benchmark::State& state, bool post) {
    CURL* easy = curl_easy_init();
    const std::string get =
        standIn().baseURL() + "me?format=json&access_token=" + std::string(test::GraphStandIn::kFirstToken);
    const std::string upload = standIn().baseURL() + "me/photos";
    const auto body = generatePOSTBodyWithBoundary(photoParameters(JPEGData{photoJPEG()}), kMultipartBoundary).value();
    curl_slist* headers =
        curl_slist_append(nullptr,
                          ("Content-Type: multipart/form-data; boundary=" + std::string(kMultipartBoundary)).c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    if (post) {
        curl_easy_setopt(easy, CURLOPT_URL, upload.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_URL, get.c_str());
    }
    for (auto _ : state) {
        long status = 0;
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("transfer failed");
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) state.SkipWithError("not 200");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK_CAPTURE(PlainLibcurl, get, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainLibcurl, photo_post, true)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The body alone: from JPEG bytes (one copy of them into the body) and from the picture (encoding first).
void MultipartBody(benchmark::State& state, bool preEncoded) {
    const auto parameters = photoParameters(preEncoded ? GraphParameterValue(JPEGData{photoJPEG()}) : photo());
    std::size_t size = 0;
    for (auto _ : state) {
        auto body = generatePOSTBodyWithBoundary(parameters, kMultipartBoundary);
        size = body.value().size();
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["jpeg_bytes"] = static_cast<double>(photoJPEG()->size());
}
BENCHMARK_CAPTURE(MultipartBody, from_jpeg, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MultipartBody, from_image, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
