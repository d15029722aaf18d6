// Face detection on 1024-pixel photos and the cost of loading its models:
// dlib used the plain way beside our layer (cached models, two threads).
#include <benchmark/benchmark.h>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>

#include <cstdlib>
#include <filesystem>

#include "app/photo_fit.h"
#include "platform/faces/face_detection.h"

namespace {

using namespace mugzap;

const std::filesystem::path kPhotos = MUGZAP_TEST_PHOTOS;
const char* const kLandmarkModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
const char* const kPhotoNames[] = {"nasa/Expedition_1_Crew.jpg", "nasa/STS-106.jpg", "nasa/Expedition_3_Crew.jpg"};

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

std::filesystem::path benchCache() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "mugzap-faces-bench-cache";
        std::filesystem::remove_all(path);
        return path;
    }();
    return folder;
}

const FaceDetector& detector() {
    static const auto loaded = FaceDetector::load({.cacheDirectory = benchCache()});
    if (!loaded) std::abort();
    return *loaded.value();
}

// ---- model loading

void LoadModelsDlibAlone(benchmark::State& state) {
    for (auto _ : state) {
        dlib::frontal_face_detector hog = dlib::get_frontal_face_detector();
        dlib::shape_predictor landmarks;
        dlib::deserialize(kLandmarkModel) >> landmarks;
        benchmark::DoNotOptimize(hog);
        benchmark::DoNotOptimize(landmarks);
    }
}
BENCHMARK(LoadModelsDlibAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void LoadModelsWithoutCache(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FaceDetector::load({}));
}
BENCHMARK(LoadModelsWithoutCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void LoadModelsFromCache(benchmark::State& state) {
    (void)detector();  // writes the cache once
    for (auto _ : state) benchmark::DoNotOptimize(FaceDetector::load({.cacheDirectory = benchCache()}));
}
BENCHMARK(LoadModelsFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- detection per photo

// dlib's way: a gray image doubled once, one scan of the whole pyramid,
// then the 68 landmarks of every face.
void DetectDlibAlone(benchmark::State& state) {
    dlib::frontal_face_detector hog = dlib::get_frontal_face_detector();
    dlib::shape_predictor landmarks;
    dlib::deserialize(kLandmarkModel) >> landmarks;
    const Bitmap& bitmap = photo(static_cast<std::size_t>(state.range(0))).bitmap();
    dlib::array2d<unsigned char> gray(bitmap.height(), bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const Rgba p = bitmap.pixel(x, y);
            dlib::assign_pixel(gray[y][x], dlib::rgb_pixel(p.r, p.g, p.b));
        }
    for (auto _ : state) {
        dlib::array2d<unsigned char> doubled;
        dlib::pyramid_up(gray, doubled, dlib::pyramid_down<2>());
        for (const auto& box : hog(doubled)) benchmark::DoNotOptimize(landmarks(doubled, box));
    }
    state.SetLabel(kPhotoNames[state.range(0)]);
}
BENCHMARK(DetectDlibAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours, from the photo's bitmap to calibrated faces, on one or two threads.
void DetectOurLayer(benchmark::State& state) {
    const Image& image = photo(static_cast<std::size_t>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(detector().facesInImage(image, threads));
    state.SetLabel(kPhotoNames[state.range(0)]);
}
BENCHMARK(DetectOurLayer)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"photo", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
