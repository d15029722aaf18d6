// Small GETs against a stand-in server on loopback: plain libcurl (one easy
// handle, kept connection) beside our URL connection, the SDK client (one
// request at a time, as it runs), and the response cache's hit path.
// On a shared machine, steadier figures come from one CPU and mixed runs:
//   taskset -c 1 mugzap_networking_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_loading.h"
#include "sdk/core/vlq_networking.h"
#include "tests/support/stand_in_server.h"

namespace {

using namespace mugzap;

test::StandInServer& server() {
    static test::StandInServer s([](httplib::Server& routes) {
        // A type the server does not compress: compressing dwarfs everything else on loopback.
        routes.Get("/small",
                   [](const auto&, auto& res) { res.set_content(R"({"ok": true})", "application/octet-stream"); });
        routes.Get("/cached", [](const auto&, auto& res) {
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(R"({"ok": true})", "application/octet-stream");
        });
    });
    return s;
}

void PlainLibcurl(benchmark::State& state) {
    const std::string url = server().url("/small");
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
            static_cast<std::string*>(out)->append(d, s * n);
            return s * n;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the same request headers as ours
    for (auto _ : state) {
        body.clear();
        curl_easy_perform(easy);
        benchmark::DoNotOptimize(body);
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(PlainLibcurl)->Unit(benchmark::kMicrosecond);

class Waiter : public URLConnectionDelegate {
public:
    bool done = false;
    void connectionDidFinishLoading(URLConnection&) override { done = true; }
    void connectionDidFailWithError(URLConnection&, const Error&) override { done = true; }
};

void UrlConnection(benchmark::State& state, URLRequestCachePolicy policy, const std::string& path) {
    URLRequest request;
    request.url = server().url(path);
    request.cachePolicy = policy;
    MainQueue& queue = MainQueue::shared();
    for (auto _ : state) {
        auto waiter = std::make_shared<Waiter>();
        auto connection = URLConnection::connectionWithRequest(request, waiter);
        queue.runUntil([&] { return waiter->done; }, 10);
    }
}
BENCHMARK_CAPTURE(UrlConnection, network, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, "/small")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UrlConnection, cache_hit, URLRequestCachePolicy::UseProtocolCachePolicy, "/cached")
    ->Unit(benchmark::kMicrosecond);

void VlqNetworkingOneAtATime(benchmark::State& state) {
    VLQNetworking& networking = VLQNetworking::sharedInstance();
    const std::string url = server().url("/small");
    MainQueue& queue = MainQueue::shared();
    for (auto _ : state) {
        bool done = false;
        auto request = VLQNetworkingRequest::requestWithURL(url);
        request->cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
        networking.fetchRequest(request, [&](const VLQBody&, const HTTPURLResponse*, const Error*) { done = true; });
        queue.runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(VlqNetworkingOneAtATime)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The cache of this run lives and dies with it.
    char folder[] = "/tmp/mugzap-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_CACHE_HOME", folder, 1);
    MainQueue::shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
