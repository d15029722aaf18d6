/*
 * blendedCopy reads each copy pixel once: it converts the pixel to Lab and samples the photo's Lab
 * colour beneath it through the placement. It then brings the copy's per-channel mean and spread
 * over the face (the more opaque pixels) to the photo's, and measures what mismatch remains at
 * every pixel. smoothCorrection fixes that mismatch on a coarse grid wherever the copy is not
 * face, solves for a smooth field across the face, and spreads it back to every pixel. The output
 * adds that field on the face and the full mismatch on the feathered edge, and writes
 * premultiplied RGBA under the copy's own alpha.
 */
#include "imaging/seamless_paste.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mugzap::imaging {

namespace {

using Lab = std::array<float, 3>;

// Pixels at least this opaque are the face; the rest of the oval is its feathered edge.
constexpr int kInsideAlpha = 128;
// The smooth correction is solved on a grid no larger than this, then spread over the picture.
constexpr int kCorrectionGrid = 48;
// The grid is relaxed in place by successive over-relaxation: each free cell moves 1.85 times the
// way toward its neighbours' mean. The 300 sweeps are a fixed count with no convergence test.
constexpr int kSolverSweeps = 300;
constexpr float kOverRelaxation = 1.85f;

// sRGB's transfer curve both ways, tabulated: the powers would cost most of the time.
constexpr int kGammaSteps = 4096;
// Maps each 8-bit sRGB value to linear light, built once on first use and indexed by the raw
// channel byte.
const std::array<float, 256>& linearOf() {
    static const auto table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255;
            t[static_cast<std::size_t>(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}
// The curve is sampled at 4097 points from 0 to 1. The input is clamped first and rounded to the
// nearest step, so 0.5 reads entry 2048 and out-of-range light clips to 0 or 1.
float gamma(float linear) {
    static const auto table = [] {
        std::array<float, kGammaSteps + 1> t{};
        for (int i = 0; i <= kGammaSteps; ++i) {
            const float c = static_cast<float>(i) / kGammaSteps;
            t[static_cast<std::size_t>(i)] = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
        }
        return t;
    }();
    return table[static_cast<std::size_t>(std::lround(std::clamp(linear, 0.0f, 1.0f) * kGammaSteps))];
}
// Lab's piecewise curve takes the cube root above the small threshold and a straight line below
// it; labInverse undoes it by cubing above its own threshold.
float labF(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; }
float labInverse(float f) { return f > 0.206893f ? f * f * f : (f - 16.0f / 116) / 7.787f; }

// Linear RGB (0–1) to CIE Lab under D65.
Lab toLab(float r, float g, float b) {
    // X and Z are divided by the white point, so white (1,1,1) gives X, Y and Z of about 1, which
    // means L 100 with a and b about 0.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const float fx = labF(x), fy = labF(y), fz = labF(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Reverses toLab: Lab to XYZ, then the inverse matrix to linear RGB, then the sRGB curve. For
// example, a channel at full value with alpha 128 is stored as 128.
Rgba fromLab(const Lab& lab, std::uint8_t alpha) {
    const float fy = (lab[0] + 16) / 116, fx = fy + lab[1] / 500, fz = fy - lab[2] / 200;
    const float x = labInverse(fx) * 0.95047f, y = labInverse(fy), z = labInverse(fz) * 1.08883f;
    const float rgb[3] = {3.2406f * x - 1.5372f * y - 0.4986f * z, -0.9689f * x + 1.8758f * y + 0.0415f * z,
                          0.0557f * x - 0.2040f * y + 1.0570f * z};
    std::uint8_t out[3];
    // Premultiplied, as bitmaps keep their pixels.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(gamma(rgb[i]) * static_cast<float>(alpha)));
    return {out[0], out[1], out[2], alpha};
}

// Premultiplication is undone by integer division, capped at 255: 64 at alpha 128 gives 127. A
// fully transparent pixel gives all-zero Lab.
Lab unpremultipliedLab(Rgba p) {
    if (p.a == 0) return {};
    const auto& linear = linearOf();
    auto channel = [&](std::uint8_t c) { return linear[static_cast<std::size_t>(std::min(255, c * 255 / p.a))]; };
    return toLab(channel(p.r), channel(p.g), channel(p.b));
}

// The photo's colour at a continuous point, bilinear, edges repeated.
Lab photoLabAt(const Bitmap& photo, float x, float y) {
    // Pixel centres sit at half-integers, so the point is shifted by half a pixel before clamping.
    // For example, x 10.75 blends columns 10 and 11 with weight 0.25 on 11, and beyond the edges
    // the last row or column repeats.
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(photo.width() - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(photo.height() - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, photo.width() - 1), y1 = std::min(y0 + 1, photo.height() - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    float rgb[3];
    const Rgba p00 = photo.pixel(x0, y0), p10 = photo.pixel(x1, y0), p01 = photo.pixel(x0, y1),
               p11 = photo.pixel(x1, y1);
    const std::uint8_t Rgba::*channels[3] = {&Rgba::r, &Rgba::g, &Rgba::b};
    const auto& linear = linearOf();
    // Interpolated in linear light, as light mixes.
    for (int i = 0; i < 3; ++i) {
        const auto c = channels[i];
        rgb[i] = (1 - ty) * ((1 - tx) * linear[p00.*c] + tx * linear[p10.*c]) +
                 ty * ((1 - tx) * linear[p01.*c] + tx * linear[p11.*c]);
    }
    return toLab(rgb[0], rgb[1], rgb[2]);
}

struct Statistics {
    Lab mean{}, deviation{};
};

// Computes the mean and population standard deviation of each channel over the pixels marked
// inside, summed in double. Taking the max with zero keeps rounding from giving a negative
// variance, and with no inside pixels both stay zero.
Statistics statisticsOf(const std::vector<Lab>& colours, const std::vector<bool>& inside) {
    Statistics s;
    double sum[3] = {}, squares[3] = {};
    double count = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (!inside[i]) continue;
        ++count;
        for (int c = 0; c < 3; ++c) {
            sum[c] += colours[i][c];
            squares[c] += static_cast<double>(colours[i][c]) * colours[i][c];
        }
    }
    if (count == 0) return s;
    for (int c = 0; c < 3; ++c) {
        const double mean = sum[c] / count;
        s.mean[c] = static_cast<float>(mean);
        s.deviation[c] = static_cast<float>(std::sqrt(std::max(0.0, squares[c] / count - mean * mean)));
    }
    return s;
}

// The harmonic correction on a coarse grid over the picture: fixed to the
// seam's mismatch outside the face, smooth (Laplace) inside it.
std::vector<Lab> smoothCorrection(int width, int height, const std::vector<bool>& inside,
                                  const std::vector<Lab>& mismatch) {
    // step is the side in pixels of one grid cell, chosen so the longer side has at most 48 cells.
    // For example, 300×200 gives step 7 and a 43×29 grid, and 48 pixels or fewer per side gives
    // step 1.
    const int step = std::max(1, (std::max(width, height) + kCorrectionGrid - 1) / kCorrectionGrid);
    const int gw = (width + step - 1) / step, gh = (height + step - 1) / step;
    std::vector<Lab> grid(static_cast<std::size_t>(gw * gh), Lab{});
    std::vector<bool> free(grid.size(), true);
    std::vector<int> counts(grid.size(), 0);
    // A coarse cell is fixed when any of its pixels lies outside the face: its value is their mean mismatch.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (inside[i]) continue;
            const std::size_t g = static_cast<std::size_t>((y / step) * gw + x / step);
            free[g] = false;
            for (int c = 0; c < 3; ++c) grid[g][c] += mismatch[i][c];
            ++counts[g];
        }
    for (std::size_t g = 0; g < grid.size(); ++g)
        if (counts[g])
            for (float& v : grid[g]) v /= static_cast<float>(counts[g]);
    // Only interior cells are relaxed. Cells on the grid's outer ring keep their mean mismatch, or
    // zero when all their pixels are face, and so act as fixed edges too.
    for (int sweep = 0; sweep < kSolverSweeps; ++sweep)
        for (int y = 1; y + 1 < gh; ++y)
            for (int x = 1; x + 1 < gw; ++x) {
                const std::size_t g = static_cast<std::size_t>(y * gw + x);
                if (!free[g]) continue;
                for (int c = 0; c < 3; ++c) {
                    const float average = (grid[g - 1][c] + grid[g + 1][c] + grid[g - static_cast<std::size_t>(gw)][c] +
                                           grid[g + static_cast<std::size_t>(gw)][c]) /
                                          4;
                    grid[g][c] += kOverRelaxation * (average - grid[g][c]);
                }
            }
    // Spread back to every pixel, bilinear between cell centres.
    std::vector<Lab> correction(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cell centres sit at (index + 0.5) × step pixels. The clamp gives pixels beyond the
            // outermost centres the edge cells' values.
            const float gx = std::clamp((x + 0.5f) / step - 0.5f, 0.0f, static_cast<float>(gw - 1));
            const float gy = std::clamp((y + 0.5f) / step - 0.5f, 0.0f, static_cast<float>(gh - 1));
            const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
            const int x1 = std::min(x0 + 1, gw - 1), y1 = std::min(y0 + 1, gh - 1);
            const float tx = gx - static_cast<float>(x0), ty = gy - static_cast<float>(y0);
            auto at = [&](int cx, int cy) { return grid[static_cast<std::size_t>(cy * gw + cx)]; };
            Lab& out = correction[static_cast<std::size_t>(y * width + x)];
            for (int c = 0; c < 3; ++c)
                out[c] = (1 - ty) * ((1 - tx) * at(x0, y0)[c] + tx * at(x1, y0)[c]) +
                         ty * ((1 - tx) * at(x0, y1)[c] + tx * at(x1, y1)[c]);
        }
    return correction;
}

}  // namespace

Image blendedCopy(const Image& copy, const Image& photo, const CopyPlacement& placement) {
    // Returns the copy itself, not a new image, when either image is null or has no pixels.
    if (copy.isNull() || photo.isNull() || copy.bitmap().isEmpty() || photo.bitmap().isEmpty()) return copy;
    const Bitmap& source = copy.bitmap();
    const int width = source.width(), height = source.height();
    const std::size_t count = static_cast<std::size_t>(width * height);
    std::vector<Lab> colours(count), under(count);
    std::vector<bool> inside(count), covered(count);
    // Each pixel's offset from the copy's centre is scaled into photo pixels and turned by angle
    // before placement.centre is added. With scale 2 and angle 0, a pixel centred 3 right of the
    // copy's centre samples 6 right of centre.
    const float c = std::cos(placement.angle), s = std::sin(placement.angle);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            const Rgba p = source.pixel(x, y);
            colours[i] = unpremultipliedLab(p);
            // The two flags split pixels three ways: face (alpha 128 or more), feathered edge (1
            // to 127), and untouched transparency (0).
            inside[i] = p.a >= kInsideAlpha;
            covered[i] = p.a > 0;
            const float u = (static_cast<float>(x) + 0.5f - static_cast<float>(width) / 2) * placement.scale;
            const float v = (static_cast<float>(y) + 0.5f - static_cast<float>(height) / 2) * placement.scale;
            under[i] =
                photoLabAt(photo.bitmap(), placement.centre.x + c * u - s * v, placement.centre.y + s * u + c * v);
        }
    // Colour and brightness: each Lab channel's mean and spread over the face brought to the photo's.
    const Statistics from = statisticsOf(colours, inside), to = statisticsOf(under, inside);
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            // The spread ratio is clamped to 0.5–2, so deviations of 10 in the copy and 30 in the
            // photo give 3 and thus 2. A near-zero copy spread keeps the gain at 1. Every pixel,
            // edge included, takes the same shift and gain.
            const float gain = from.deviation[k] > 1e-3f ? to.deviation[k] / from.deviation[k] : 1;
            colours[i][k] = (colours[i][k] - from.mean[k]) * std::clamp(gain, 0.5f, 2.0f) + to.mean[k];
        }
    // The edge: the copy keeps its own detail (gradients) and takes on, through
    // a smooth correction, the photo's colours along the feathered seam.
    std::vector<Lab> mismatch(count);
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) mismatch[i][k] = under[i][k] - colours[i][k];
    const std::vector<Lab> correction = smoothCorrection(width, height, inside, mismatch);
    Bitmap blended(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            const std::uint8_t alpha = source.pixel(x, y).a;
            // Pixels with alpha 0 are skipped and keep whatever the new bitmap was made with.
            if (!covered[i]) continue;
            Lab out;
            for (int k = 0; k < 3; ++k) out[k] = colours[i][k] + (inside[i] ? correction[i][k] : mismatch[i][k]);
            blended.setPixel(x, y, fromLab(out, alpha));
        }
    return Image(std::move(blended), copy.scale(), copy.orientation());
}

}  // namespace mugzap::imaging
