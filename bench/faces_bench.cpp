// Face detection on 1024-pixel photos and the cost of loading its models.
// The side-by-side comparison with dlib lives in faces_accuracy.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/photo_fit.h"
#include "platform/faces/face_detection.h"

namespace {

using namespace mugzap;

// The folder comes from the build's MUGZAP_TEST_PHOTOS definition, and photo() joins each name
// below onto it.
const std::filesystem::path kPhotos = MUGZAP_TEST_PHOTOS;
const char* const kPhotoNames[] = {"nasa/Expedition_1_Crew.jpg", "nasa/STS-106.jpg", "nasa/Expedition_3_Crew.jpg"};

// Decodes all three photos once, on the first call, so that no benchmark times the decoding. A
// photo that fails to load aborts the run instead of timing an empty image. Because at() checks
// the index, an argument past 2 throws.
const Image& photo(std::size_t index) {
    static const std::vector<Image> photos = [] {
        std::vector<Image> images;
        for (const char* name : kPhotoNames) {
            auto image = readPhotoForEditing(kPhotos / name);
            if (!image) std::abort();
            images.push_back(image.value());
        }
        return images;
    }();
    return photos.at(index);
}

// The models load once per process, and every DetectOurLayer run shares them. LoadModels measures
// the loading on its own, so that cost stays out of the detection timings.
const FaceDetector& detector() {
    static const auto loaded = FaceDetector::load(defaultFaceModelLocations());
    if (!loaded) std::abort();
    return *loaded.value();
}

// ---- model loading

void LoadModels(benchmark::State& state) {
    // Each iteration loads the models afresh and discards them, so the figure is one full load
    // rather than a reuse of the cached detector().
    for (auto _ : state) benchmark::DoNotOptimize(FaceDetector::load(defaultFaceModelLocations()));
}
BENCHMARK(LoadModels)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- detection per photo

// From the photo's bitmap to calibrated faces.
void DetectOurLayer(benchmark::State& state) {
    // range(0) picks the photo (0 to 2) and range(1) the thread count, so the ArgsProduct below
    // gives six runs.
    const Image& image = photo(static_cast<std::size_t>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(detector().facesInImage(image, threads));
    // The label puts the photo's file name beside the numeric arguments in the report.
    state.SetLabel(kPhotoNames[state.range(0)]);
}
BENCHMARK(DetectOurLayer)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"photo", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
