// The Twitter client's hot paths: signing a typical request (a POST with a
// three-parameter form body and a token, nonce and timestamp included), and
// the JSON codec's parse of a 1 MB document beside the nlohmann parse it is built on.

#include <benchmark/benchmark.h>

#include <string>

#include "social/json/json_codec.h"
#include "social/twitter/kt_oauth_request.h"

namespace mugzap {
namespace {

void BM_SignTypicalRequest(benchmark::State& state) {
    const KTOAuthConsumer consumer{"xvz1evFS4wEEPTGEFPHBog", "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"};
    const KTOAuthToken token{"370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb",
                             "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE"};
    const std::string body =
        "status=Hello%20Ladies%20%2B%20Gentlemen%2C%20a%20signed%20OAuth%20request%21"
        "&lat=37.7821120598956&long=-122.400612831116";
    for (auto _ : state) {
        KTOAuthRequest request("https://api.twitter.com/1/statuses/update.json", consumer, token);
        request.httpMethod = "POST";
        request.httpBody.assign(body.begin(), body.end());
        request.prepare();
        benchmark::DoNotOptimize(request.allHTTPHeaderFields);
    }
}
BENCHMARK(BM_SignTypicalRequest);

// About 1 MB of timeline-like JSON: objects with texts (escapes and non-ASCII
// included), integers, doubles, booleans, null and nested objects.
const std::string& megabyteDocument() {
    static const std::string text = [] {
        std::string out = "[";
        for (int i = 0; out.size() < 1'000'000; ++i) {
            if (i) out += ',';
            out += "{\"id\":" + std::to_string(1000000000000LL + i * 7919) + ",\"id_str\":\"" + std::to_string(i) +
                   "\",\"text\":\"Tweet number " + std::to_string(i) +
                   " with a \\\"quote\\\", a tab\\t and caf\u00e9 \\u00e9\\ud83d\\ude00 #mugzap\",\"retweet_count\":" +
                   std::to_string(i % 97) + ",\"favorited\":" + (i % 2 ? "true" : "false") +
                   ",\"geo\":null,\"coordinates\":[" + std::to_string(-122.4 + i * 1e-4) + "," +
                   std::to_string(37.78 - i * 1e-4) + "],\"user\":{\"id\":" + std::to_string(4242 + i % 13) +
                   ",\"screen_name\":\"mugzap_tester\",\"followers_count\":1234,\"verified\":false}}";
        }
        return out + "]";
    }();
    return text;
}

void BM_ParseJsonCodec(benchmark::State& state) {
    const std::string& text = megabyteDocument();
    for (auto _ : state) benchmark::DoNotOptimize(JSONCodec::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonCodec)->Unit(benchmark::kMillisecond);

void BM_ParseNlohmann(benchmark::State& state) {
    const std::string& text = megabyteDocument();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mugzap

BENCHMARK_MAIN();
