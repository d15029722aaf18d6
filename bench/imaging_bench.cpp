// The photo path into the editor, step by step, on a 4000 x 3000 camera-sized JPEG.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/photo_fit.h"
#include "imaging/resize.h"
#include "imaging/rotation_methods.h"

namespace {

using namespace mugzap;

// The bundled sample, enlarged to 4000 x 3000 so that it has a camera's size and detail.
const std::vector<std::uint8_t>& cameraJpeg() {
    static const std::vector<std::uint8_t> jpeg = [] {
        auto sample = readImageFile(MUGZAP_ASSETS "/sample.jpg");
        if (!sample) std::abort();
        Image big = imaging::resizedImage(sample.value(), {4000, 3000}, InterpolationQuality::High);
        return jpegRepresentation(big, 0.92f).value();
    }();
    return jpeg;
}

const Image& cameraPhoto() {
    static const Image photo = decodeImage(cameraJpeg()).value();
    return photo;
}

void DecodeJpeg4000x3000(benchmark::State& state) {
    const auto& jpeg = cameraJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(decodeImage(jpeg));
}
BENCHMARK(DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond);

void DecodeJpeg4000x3000ForA1024Fit(benchmark::State& state) {
    const auto& jpeg = cameraJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(decodeImage(jpeg, {.minimumFitSide = 1024}));
}
BENCHMARK(DecodeJpeg4000x3000ForA1024Fit)->Unit(benchmark::kMillisecond);

void FitInto1024HighQuality(benchmark::State& state) {
    const Image& photo = cameraPhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::resizedImageWithContentMode(photo, imaging::ContentMode::ScaleAspectFit,
                                                                      {1024, 1024}, InterpolationQuality::High));
}
BENCHMARK(FitInto1024HighQuality)->Unit(benchmark::kMillisecond);

void ScaleAndRotateTo1024(benchmark::State& state) {
    const Image turned = cameraPhoto().withOrientation(ImageOrientation::Right);
    for (auto _ : state) benchmark::DoNotOptimize(imaging::scaleAndRotateImage(turned, 1024));
}
BENCHMARK(ScaleAndRotateTo1024)->Unit(benchmark::kMillisecond);

void EncodeJpeg1024x683AtQuality08(benchmark::State& state) {
    const Image fitted = fitPhotoForEditing(cameraPhoto().withOrientation(ImageOrientation::Up));
    const Image small = imaging::resizedImage(fitted, {1024, 683}, InterpolationQuality::High);
    for (auto _ : state) benchmark::DoNotOptimize(jpegRepresentation(small, 0.8f));
}
BENCHMARK(EncodeJpeg1024x683AtQuality08)->Unit(benchmark::kMillisecond);

void WholeFitJob(benchmark::State& state) {
    const auto& jpeg = cameraJpeg();
    for (auto _ : state) {
        auto photo = decodeImage(jpeg, {.minimumFitSide = kLargestPhotoSide});
        benchmark::DoNotOptimize(jpegRepresentation(fitPhotoForEditing(photo.value()), 0.8f));
    }
}
BENCHMARK(WholeFitJob)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
