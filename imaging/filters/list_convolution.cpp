/*
 * Turns a nested-vector kernel into a list of non-zero taps, each a row and column offset from the
 * centre with its weight. It then sums those taps for every pixel of a straight copy, in parallel
 * row bands. Each band writes only its own rows of the result and only reads the shared source.
 * The kernel is checked before the image, so a bad kernel throws even for an empty image.
 */
#include "imaging/filters/list_convolution.h"

#include <algorithm>
#include <cmath>

#include "imaging/filters/pixel_bytes.h"
#include "imaging/filters/row_bands.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging::filters {

namespace {

struct Tap {
    int dy, dx;
    double weight;
};

std::vector<Tap> tapsOf(const std::vector<std::vector<double>>& kernel) {
    // An empty kernel has rows = 0, which is even, so it throws like any other even size.
    const std::size_t rows = kernel.size(), cols = rows ? kernel.front().size() : 0;
    const bool rectangular = std::ranges::all_of(kernel, [cols](const auto& row) { return row.size() == cols; });
    if (rows % 2 == 0 || cols % 2 == 0 || !rectangular)
        throw InvalidArgumentException("A convolution kernel needs an odd number of rows, all of one odd length");
    // rh and ch are the half sizes: a 3 × 5 kernel has rh = 1 and ch = 2, so the taps reach dy −1
    // … 1 and dx −2 … 2.
    const int rh = static_cast<int>(rows / 2), ch = static_cast<int>(cols / 2);
    std::vector<Tap> taps;
    for (int dy = -rh; dy <= rh; ++dy)
        for (int q = 0; q <= 2 * ch; ++q) {
            const double w = kernel[static_cast<std::size_t>(rh + dy)][static_cast<std::size_t>(q)];
            // Zero weights are dropped, so a sparse kernel costs only its non-zero entries per
            // pixel.
            if (w != 0) taps.push_back({dy, q - ch, w});
        }
    return taps;
}

// Also not-a-number (infinite weights of both signs) to 0.
std::uint8_t limited(double sum) { return sum > 0 ? static_cast<std::uint8_t>(std::min(std::trunc(sum), 255.0)) : 0; }

}  // namespace

Image applyConvolve(const Image& image, const std::vector<std::vector<double>>& kernel) {
    const std::vector<Tap> taps = tapsOf(kernel);
    const Bitmap source = straightCopy(image);
    if (source.isEmpty()) return {};
    const int width = source.width(), height = source.height();
    Bitmap result(width, height, source.alphaInfo());
    forEachRowBand(height, threadsFor(static_cast<long>(width) * height), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < width; ++x) {
                double sums[3] = {0, 0, 0};
                for (const Tap& t : taps) {
                    const int sx = x + t.dx, sy = y + t.dy;
                    // With non-negative weights, edge pixels come out darker because fewer
                    // neighbours add to their sum.
                    if (sx < 0 || sx >= width || sy < 0 || sy >= height) continue;
                    const PixelBytes n = unpackBytes(source.row(sy)[sx]);
                    for (int i = 0; i < 3; ++i) sums[i] += t.weight * n.c[i];
                }
                // Alpha is 255 for every pixel, so imageFromStraight will not premultiply.
                result.row(y)[x] = packBytes({{limited(sums[0]), limited(sums[1]), limited(sums[2])}, 255});
            }
    });
    return imageFromStraight(std::move(result));
}

Image sharpen(const Image& image) {
    static const std::vector<std::vector<double>> kernel{
        {0, 0, -0.2, 0, 0}, {0, -0.2, 1.8, -0.2, 0}, {0, 0, -0.2, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    return applyConvolve(image, kernel);
}

}  // namespace mugzap::imaging::filters
