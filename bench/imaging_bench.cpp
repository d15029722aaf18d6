// The photo path into the editor, step by step, on a 4000 x 3000 camera-sized JPEG.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/photo_fit.h"
#include "imaging/resize.h"
#include "imaging/rotation_methods.h"
#include "imaging/seamless_paste.h"

namespace {

using namespace mugzap;

// The bundled sample, enlarged to 4000 x 3000 so that it has a camera's size and detail.
const std::vector<std::uint8_t>& cameraJpeg() {
    // Made once: the sample is decoded, enlarged to 4000 x 3000 with high-quality interpolation
    // and re-encoded at quality 0.92. Every decode benchmark then reads these same bytes. A sample
    // that fails to load aborts the run.
    static const std::vector<std::uint8_t> jpeg = [] {
        auto sample = readImageFile(MUGZAP_ASSETS "/sample.jpg");
        if (!sample) std::abort();
        Image big = imaging::resizedImage(sample.value(), {4000, 3000}, InterpolationQuality::High);
        return jpegRepresentation(big, 0.92f).value();
    }();
    return jpeg;
}

const Image& cameraPhoto() {
    // Decoded once from those bytes, for the steps that start from a full-size image.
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
    // Decodes the same bytes with minimumFitSide set to 1024, so the gap between this run and the
    // full decode shows what that option saves.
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
    // The Right orientation is set outside the loop, so scaleAndRotateImage works on a turned
    // photo in every iteration.
    const Image turned = cameraPhoto().withOrientation(ImageOrientation::Right);
    for (auto _ : state) benchmark::DoNotOptimize(imaging::scaleAndRotateImage(turned, 1024));
}
BENCHMARK(ScaleAndRotateTo1024)->Unit(benchmark::kMillisecond);

void EncodeJpeg1024x683AtQuality08(benchmark::State& state) {
    // The input is fitted and then resized to exactly 1024 x 683, both outside the timing, so only
    // the encode at quality 0.8 is measured.
    const Image fitted = fitPhotoForEditing(cameraPhoto().withOrientation(ImageOrientation::Up));
    const Image small = imaging::resizedImage(fitted, {1024, 683}, InterpolationQuality::High);
    for (auto _ : state) benchmark::DoNotOptimize(jpegRepresentation(small, 0.8f));
}
BENCHMARK(EncodeJpeg1024x683AtQuality08)->Unit(benchmark::kMillisecond);

void WholeFitJob(benchmark::State& state) {
    const auto& jpeg = cameraJpeg();
    for (auto _ : state) {
        // Decoding at kLargestPhotoSide, fitting and encoding are timed together, from the camera
        // bytes to the fitted JPEG.
        auto photo = decodeImage(jpeg, {.minimumFitSide = kLargestPhotoSide});
        benchmark::DoNotOptimize(jpegRepresentation(fitPhotoForEditing(photo.value()), 0.8f));
    }
}
BENCHMARK(WholeFitJob)->Unit(benchmark::kMillisecond);

// One pasted copy matched to the face under it, on a photo fitted to 1024 px;
// the copy as tall as the argument, three quarters as wide, oval.
void BlendOneCopyAt1024(benchmark::State& state) {
    const Image photo = fitPhotoForEditing(cameraPhoto().withOrientation(ImageOrientation::Up));
    // Each argument sets the copy's height h, and its width is h * 3 / 4. The arguments 120, 240
    // and 400 give widths of 90, 180 and 300.
    const int h = static_cast<int>(state.range(0)), w = h * 3 / 4;
    Bitmap oval = imaging::crop(photo, Rect(100, 100, static_cast<float>(w), static_cast<float>(h))).bitmap();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // dx and dy map each pixel's centre onto the range -1 to 1. For w = 90, x = 0 gives dx
            // = 0.5 / 90 * 2 - 1, about -0.989.
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            // Pixels outside the unit circle are cleared to the default colour, which leaves an
            // oval copy.
            if (dx * dx + dy * dy > 1) oval.setPixel(x, y, {});
        }
    const Image copy(std::move(oval));
    // Every run uses one fixed placement, so the runs differ only in the size of the copy.
    const imaging::CopyPlacement placement{.centre = {500, 340}, .scale = 1.1f, .angle = 0.3f};
    for (auto _ : state) benchmark::DoNotOptimize(imaging::blendedCopy(copy, photo, placement));
}
BENCHMARK(BlendOneCopyAt1024)->Arg(120)->Arg(240)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
