// Reading the grid the application ships: its promotion JSON and every image
// decrypted into the cache (cold), and the same once they are cached.
// Each encrypted file's keys cost two PBKDF2 derivations (10000 rounds each),
// so the cold read is dominated by key derivation, not by AES; the bundle tool
// gives every file of a bundle one salt pair, and one pass over the bundle
// derives its keys once, then decrypts the images a few side by side. The
// cryptor works on queues of its own: CPU time is the whole process's.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "sdk/promotions/vlq_promotion_bundle.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_images.h"

namespace {

const std::filesystem::path kBundle = MUGZAP_PRELOADED_GRID;

std::filesystem::path cacheFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mugzap-promotions-bench-" + std::to_string(::getpid()));
    return folder;
}

// What the manager's preload does: the JSON, then the record with its images, in one pass.
std::shared_ptr<mugzap::VLQPromotionGrid> preload() {
    const mugzap::VLQBundleDecryptPass pass(mugzap::VLQPromotionImages{cacheFolder()});
    const mugzap::VLQPromotionImages& images = pass.images();
    auto json = mugzap::vlqReadBundlePromotion(kBundle, images);
    if (!json) return nullptr;
    mugzap::vlqDecryptBundleImages(kBundle, json.value(), pass);
    json.value()["preloaded"] = true;
    json.value()["bundle_path"] = kBundle.string();
    json.value()["preloaded_from_app"] = true;
    return mugzap::VLQPromotionGrid::initWithDictionary(json.value(), images);
}

void BM_PreloadShippedGridCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cacheFolder());
        state.ResumeTiming();
        auto grid = preload();
        if (!grid || grid->apps().empty()) state.SkipWithError("the shipped grid cannot be read");
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_PreloadShippedGridCold)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PreloadShippedGridCached(benchmark::State& state) {
    std::filesystem::remove_all(cacheFolder());
    preload();
    for (auto _ : state) benchmark::DoNotOptimize(preload());
    std::filesystem::remove_all(cacheFolder());
}
BENCHMARK(BM_PreloadShippedGridCached)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One image alone, cold, without a pass: the cost of one file (read, two key derivations, AES, HMAC, write).
void BM_DecryptOneImageCold(benchmark::State& state) {
    const mugzap::VLQPromotionImages images{cacheFolder()};
    const std::string url = mugzap::vlqFileURL(kBundle / "promoted-background.png");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cacheFolder());
        state.ResumeTiming();
        benchmark::DoNotOptimize(images.decryptedImageURL(url));
    }
    std::filesystem::remove_all(cacheFolder());
}
BENCHMARK(BM_DecryptOneImageCold)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
