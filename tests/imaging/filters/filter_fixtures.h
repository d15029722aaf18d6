#pragma once
// Small pictures and a direct double-precision convolution for the filter tests.

#include <cstdint>
#include <random>
#include <span>

#include "platform/graphics/image.h"

namespace mugzap::test {

// Opaque pixels of random colours, the same for the same seed.
inline Bitmap randomPixels(int width, int height, std::uint32_t seed, std::uint8_t alpha = 255) {
    Bitmap b(width, height, AlphaInfo::PremultipliedFirst);
    std::mt19937 random(seed);
    for (std::uint32_t& w : b.words()) w = (std::uint32_t{alpha} << 24) | (random() & 0xFFFFFFu);
    return b;
}

// Σ F[p][q] × A[i + p − rows/2][j + q − cols/2] per colour in double, 0 where the
// neighbourhood leaves the picture, truncated and limited to 0 … 255; alpha kept.
inline Bitmap referenceConvolution(const Bitmap& in, std::span<const float> f, int rows, int cols) {
    Bitmap out(in.width(), in.height(), in.alphaInfo());
    const int r = rows / 2, c = cols / 2;
    for (int i = 0; i < in.height(); ++i)
        for (int j = 0; j < in.width(); ++j) {
            Rgba p = in.pixel(j, i);
            const bool inside = i - r >= 0 && i - r + rows <= in.height() && j - c >= 0 && j - c + cols <= in.width();
            double sums[3] = {0, 0, 0};
            for (int a = 0; inside && a < rows; ++a)
                for (int b = 0; b < cols; ++b) {
                    const Rgba n = in.pixel(j + b - c, i + a - r);
                    const double w = f[static_cast<std::size_t>(a * cols + b)];
                    sums[0] += w * n.r, sums[1] += w * n.g, sums[2] += w * n.b;
                }
            auto byte = [](double v) { return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v); };
            out.setPixel(j, i, {byte(sums[0]), byte(sums[1]), byte(sums[2]), p.a});
        }
    return out;
}

}  // namespace mugzap::test
