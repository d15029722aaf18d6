// The image filters on a 1024 x 683 photo (the editor's size), beside OpenCV's
// filter2D and sepFilter2D on the same pixels as 8-bit RGB when OpenCV is there.
// Single-core figures compare like with like (OpenCV is held to one thread);
// the *BothCores runs show our own split over the cores.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "app/photo_fit.h"
#include "imaging/filters/gaussian.h"
#include "imaging/filters/pixel_filters.h"
#include "imaging/filters/plane_convolution.h"
#include "platform/graphics/upright_bitmap.h"

#ifdef MUGZAP_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace mugzap;
namespace f = imaging::filters;

// Loads and fits the test photo once. The abort guards the 1024 x 683 size that the byte counts
// and the comparison rely on, so a changed fit stops the run instead of skewing the figures.
const Bitmap& photo() {
    static const Bitmap bitmap = [] {
        auto fitted = readPhotoForEditing(MUGZAP_TEST_PHOTOS "/nasa/Expedition_1_Crew.jpg");
        if (!fitted || fitted.value().pixelWidth() != 1024 || fitted.value().pixelHeight() != 683) std::abort();
        return *uprightBitmap(fitted.value());
    }();
    return bitmap;
}

// Samples n Gaussian weights at offsets from -n/2 up to n - 1 - n/2 (for n = 15, from -7 to 7),
// passes them through normaliseMatrix, and returns them as a kernel of one row and n columns.
f::Kernel gaussianRow(int n, float sigmaSq) {
    std::vector<float> row;
    for (int i = 0; i < n; ++i) row.push_back(f::gaussianValueFor(static_cast<float>(i - n / 2), sigmaSq));
    f::normaliseMatrix(row);
    return {row, 1, n};
}

// Binomial blur kernels. n = 3 gives the outer product of 1-2-1 over 16. Any other n gives the 5 x
// 5 outer product of 1-4-6-4-1 over 256, with a centre weight of 36/256. Both sets of weights sum
// to 1.
f::Kernel square(int n) {
    if (n == 3)
        return {{1 / 16.f, 2 / 16.f, 1 / 16.f, 2 / 16.f, 4 / 16.f, 2 / 16.f, 1 / 16.f, 2 / 16.f, 1 / 16.f}, 3, 3};
    const float b[5] = {1, 4, 6, 4, 1};
    f::Kernel k{{}, 5, 5};
    for (float p : b)
        for (float q : b) k.weights.push_back(p * q / 256);
    return k;
}

void convolve(benchmark::State& state, std::vector<f::Kernel> kernels, unsigned threads) {
    const Bitmap& in = photo();
    for (auto _ : state) benchmark::DoNotOptimize(f::convolveColours(in, kernels, threads));
    // Bytes count three per pixel, as OpenCV's 8-bit RGB does, so the throughput matches the
    // OpenCV runs even though the bitmap itself holds four bytes per pixel.
    state.SetBytesProcessed(state.iterations() * in.width() * in.height() * 3);
}

void Ours3x3(benchmark::State& s) { convolve(s, {square(3)}, 1); }
void Ours5x5(benchmark::State& s) { convolve(s, {square(5)}, 1); }
// The 15-tap Gaussian with sigma squared 9 runs as a row pass and then a column pass over the same
// weights. That is 30 multiplies per pixel against the 225 of Ours15x15OnePass.
void OursSeparable15(benchmark::State& s) {
    f::Kernel across = gaussianRow(15, 9);
    f::Kernel down{across.weights, 15, 1};
    convolve(s, {across, down}, 1);
}
// The full 15 x 15 kernel is the outer product of the row with itself.
void Ours15x15OnePass(benchmark::State& s) {
    const f::Kernel row = gaussianRow(15, 9);
    f::Kernel k{{}, 15, 15};
    for (float p : row.weights)
        for (float q : row.weights) k.weights.push_back(p * q);
    convolve(s, {k}, 1);
}
// The BothCores runs are timed by the wall clock (UseRealTime), so the split across two threads
// shows as a shorter time rather than as summed CPU time.
void Ours3x3BothCores(benchmark::State& s) { convolve(s, {square(3)}, 2); }
void OursSeparable15BothCores(benchmark::State& s) {
    f::Kernel across = gaussianRow(15, 9);
    convolve(s, {across, f::Kernel{across.weights, 15, 1}}, 2);
}
BENCHMARK(Ours3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSeparable15)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours15x15OnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours3x3BothCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursSeparable15BothCores)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MUGZAP_WITH_OPENCV
// Copies the fitted bitmap once into an 8-bit three-channel matrix and drops alpha, so OpenCV
// filters the same pixels as our code.
const cv::Mat& photoRgb() {
    static const cv::Mat rgb = [] {
        const Bitmap& b = photo();
        cv::Mat m(b.height(), b.width(), CV_8UC3);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Rgba p = b.pixel(x, y);
                m.at<cv::Vec3b>(y, x) = {p.r, p.g, p.b};
            }
        return m;
    }();
    return rgb;
}

void openCv(benchmark::State& state, const f::Kernel& k) {
    // One thread keeps OpenCV's figures single-core, to match the Ours runs that are not
    // BothCores.
    cv::setNumThreads(1);
    // The Mat wraps the kernel's weights without copying them, which is why the const_cast is
    // here. The weights must outlive the loop, and they do, because k is the caller's argument.
    const cv::Mat kernel(k.rows, k.cols, CV_32F, const_cast<float*>(k.weights.data()));
    cv::Mat out;
    for (auto _ : state) {
        // A ddepth of -1 keeps the output 8-bit, the (-1, -1) anchor is the kernel's centre, and
        // BORDER_CONSTANT pads the edges with zeros.
        cv::filter2D(photoRgb(), out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(state.iterations() * photoRgb().total() * 3);
}

void OpenCvFilter2D3x3(benchmark::State& s) { openCv(s, square(3)); }
void OpenCvFilter2D5x5(benchmark::State& s) { openCv(s, square(5)); }
void OpenCvFilter2D15x15(benchmark::State& s) {
    const f::Kernel row = gaussianRow(15, 9);
    f::Kernel k{{}, 15, 15};
    for (float p : row.weights)
        for (float q : row.weights) k.weights.push_back(p * q);
    openCv(s, k);
}
void OpenCvSepFilter2D15(benchmark::State& state) {
    cv::setNumThreads(1);
    f::Kernel row = gaussianRow(15, 9);
    // The same 1 x 15 row serves as both the row kernel and the column kernel, matching the two
    // passes of OursSeparable15.
    const cv::Mat kernel(1, 15, CV_32F, row.weights.data());
    cv::Mat out;
    for (auto _ : state) {
        cv::sepFilter2D(photoRgb(), out, -1, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(state.iterations() * photoRgb().total() * 3);
}
BENCHMARK(OpenCvFilter2D3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvFilter2D5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvSepFilter2D15)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvFilter2D15x15)->Unit(benchmark::kMillisecond);
#endif

// Per-pixel filters in place on one core; bytes are the 4-byte pixels.
template <class F>
void perPixel(benchmark::State& state, F&& filter) {
    // The benchmark works on a copy because the filters rewrite pixels in place. Each iteration
    // filters the previous result, so the values change from run to run but the size stays the
    // same.
    Bitmap copy = photo();
    for (auto _ : state) {
        filter(copy.words());
        // ClobberMemory stops the compiler from dropping writes whose results are never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(copy.words().size_bytes()));
}

void Greyscale(benchmark::State& s) { perPixel(s, f::in_place::greyscale); }
void Sepia(benchmark::State& s) { perPixel(s, f::in_place::sepia); }
void Saturate(benchmark::State& s) {
    perPixel(s, [](std::span<std::uint32_t> w) { f::in_place::saturate(w, 1.3); });
}
void ByteTable(benchmark::State& s) {
    // Gamma, brightness, contrast, bias, levels, posterize, invert, opacity and adjust all run this loop.
    const auto tables = f::in_place::gammaTables(0.9);
    // The tables are built once, outside the timed loop, so only applyTables is measured.
    perPixel(s, [&](std::span<std::uint32_t> w) { f::in_place::applyTables(w, tables); });
}
BENCHMARK(Greyscale);
BENCHMARK(Sepia);
BENCHMARK(Saturate);
BENCHMARK(ByteTable);

}  // namespace

BENCHMARK_MAIN();
