/*
 * Shrinks a bitmap in two separable passes. AxisTaps works out, for each output column or row, a
 * first source index and `count` Catmull-Rom weights widened by the reduction, normalised to sum
 * to 1, with taps past the edges folded onto the edge pixels. reduceBand converts the source rows
 * an output row needs to floats, keeping them in a ring keyed by row number so that each is
 * converted once per band. weightedSum filters those rows vertically into one float row, and
 * horizontalPass filters that row across, four components per pixel, and rounds to bytes. Each
 * band of output rows runs on its own thread, and the bands share only the read-only taps.
 */
#include "imaging/filters/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/filters/row_bands.h"
#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

namespace {

// Four floats: one pixel's components, in their byte order in memory.
using Floats4 = float __attribute__((vector_size(16)));

// The Catmull-Rom cubic (Keys, a = −0.5): sharp, without ringing worth seeing.
double catmullRom(double t) {
    // Both pieces give 0 at t = 1, and the second gives 0 at t = 2, so the weights fall to 0
    // without a jump; at t = 0 the value is 1.
    t = std::abs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

// For each output position along one axis: `count` weights for the source
// pixels from first[i] on. Taps past the edges are folded onto the edge pixels.
struct AxisTaps {
    int count = 0;
    std::vector<int> first;
    std::vector<float> weights;  // count per output position

    AxisTaps(int from, int to) : first(static_cast<std::size_t>(to)) {
        // reducedBitmap limits `to` to `from` and leaves through its empty check when `to` is 0,
        // so `ratio` is finite and at least 1.
        const double ratio = static_cast<double>(from) / to;  // ≥ 1
        const double radius = 2 * ratio;
        // 2 × radius + 1 bounds how many whole source positions lie within the radius. Example:
        // from 3000 and to 1000 give ratio 3, radius 6 and count 13; count is capped at `from` for
        // tiny sources.
        count = std::min(from, static_cast<int>(std::ceil(2 * radius)) + 1);
        weights.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(count), 0.0f);
        std::vector<double> w;
        for (int i = 0; i < to; ++i) {
            // Maps the output pixel's centre into source coordinates: with ratio 3, output 0
            // centres on source position 1.0.
            const double centre = (i + 0.5) * ratio - 0.5;
            const int low = static_cast<int>(std::ceil(centre - radius));
            const int high = static_cast<int>(std::floor(centre + radius));
            // low and high may lie past the edges; lo and hi are the same span clamped to real
            // pixels, and they are what gets stored.
            const int lo = std::clamp(low, 0, from - 1), hi = std::clamp(high, 0, from - 1);
            w.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
            double sum = 0;
            for (int s = low; s <= high; ++s) {
                const double k = catmullRom((s - centre) / ratio);
                // A tap beyond an edge adds its weight to the nearest edge pixel, which extends
                // the edge pixels outward.
                w[static_cast<std::size_t>(std::clamp(s, lo, hi) - lo)] += k;
                // The sum includes the folded taps, so dividing by it below makes the stored
                // weights add up to 1.
                sum += k;
            }
            // Start early enough that `count` taps stay inside the source.
            const int start = std::min(lo, from - count);
            // When lo lies within `count` of the right edge, the start moves left so all `count`
            // reads stay in the source; the slots before lo - start stay 0. hi - start + 1 never
            // exceeds count, so the weights fit.
            first[static_cast<std::size_t>(i)] = start;
            float* out = weights.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(count);
            for (std::size_t k = 0; k < w.size(); ++k)
                out[static_cast<std::size_t>(lo - start) + k] = static_cast<float>(w[k] / sum);
        }
    }
};

MUGZAP_VECTOR_CLONES
void bytesToFloats(const std::uint8_t* bytes, std::size_t n, float* out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = bytes[i];
}

// out[i] = Σ weights[t] × rows[t][i], for the vertical pass.
MUGZAP_VECTOR_CLONES
void weightedSum(const float* const* rows, const float* weights, int count, std::size_t n, float* out) {
    // The first tap assigns rather than adds, so `out` needs no clearing; count is at least 1.
    for (std::size_t i = 0; i < n; ++i) out[i] = weights[0] * rows[0][i];
    for (int t = 1; t < count; ++t) {
        const float w = weights[t];
        const float* row = rows[t];
        for (std::size_t i = 0; i < n; ++i) out[i] += w * row[i];
    }
}

// One output row from the vertically filtered row: each pixel's four components at once.
MUGZAP_VECTOR_CLONES
void horizontalPass(const float* in, const AxisTaps& taps, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const float* w = taps.weights.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(taps.count);
        // first[] counts pixels, and each pixel is four floats.
        const float* p = in + 4 * static_cast<std::size_t>(taps.first[static_cast<std::size_t>(x)]);
        Floats4 sum{};
        for (int k = 0; k < taps.count; ++k) {
            Floats4 pixel;
            std::memcpy(&pixel, p + 4 * k, sizeof pixel);
            sum += w[k] * pixel;
        }
        for (int c = 0; c < 4; ++c) {
            // Adding 0.5 before the truncation rounds non-negative sums to the nearest byte;
            // negative sums, from the cubic's negative lobes, become 0, and sums above 255 become
            // 255.
            const float v = sum[c] + 0.5f;
            out[4 * x + c] = static_cast<std::uint8_t>(v > 0 ? (v < 255 ? v : 255) : 0);
        }
    }
}

void reduceBand(const Bitmap& source, Bitmap& result, const AxisTaps& across, const AxisTaps& down, int first,
                int end) {
    // Four bytes a pixel, each converted to its own float.
    const std::size_t rowFloats = 4 * static_cast<std::size_t>(source.width());
    // The converted source rows the current output row reads, in a ring.
    const int ringSize = down.count;
    std::vector<float> ring(static_cast<std::size_t>(ringSize) * rowFloats);
    // held[slot] is the source row the slot holds, with -1 for none. Any `count` consecutive row
    // numbers land in distinct slots, so one output row's inputs never evict each other.
    std::vector<int> held(static_cast<std::size_t>(ringSize), -1);
    std::vector<float> column(rowFloats);
    std::vector<const float*> rows(static_cast<std::size_t>(ringSize));
    for (int y = first; y < end; ++y) {
        const int start = down.first[static_cast<std::size_t>(y)];
        for (int k = 0; k < down.count; ++k) {
            const int r = start + k;
            const auto slot = static_cast<std::size_t>(r % ringSize);
            float* row = ring.data() + slot * rowFloats;
            // A row already in the ring is reused, and start never decreases from one output row
            // to the next, so a row is converted once while the window slides over it.
            if (held[slot] != r) {
                bytesToFloats(reinterpret_cast<const std::uint8_t*>(source.row(r)), rowFloats, row);
                held[slot] = r;
            }
            rows[static_cast<std::size_t>(k)] = row;
        }
        weightedSum(rows.data(),
                    down.weights.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(down.count),
                    down.count, rowFloats, column.data());
        horizontalPass(column.data(), across, result.width(), reinterpret_cast<std::uint8_t*>(result.row(y)));
    }
}

}  // namespace

Bitmap reducedBitmap(const Bitmap& source, int width, int height, unsigned threads) {
    // Sides are limited to the source's own, so this only reduces or keeps a side.
    width = std::min(width, source.width());
    height = std::min(height, source.height());
    Bitmap result(width, height, source.alphaInfo());
    if (result.isEmpty() || source.isEmpty()) return result;
    // Built once and only read by every band.
    const AxisTaps across(source.width(), width), down(source.height(), height);
    forEachRowBand(height, threads, [&](int first, int end) { reduceBand(source, result, across, down, first, end); });
    return result;
}

}  // namespace mugzap::imaging::filters
