#include "imaging/filters/plane_convolution.h"

#include <algorithm>
#include <cstring>

#include "imaging/filters/interleaved_rows.h"
#include "imaging/filters/row_bands.h"
#include "imaging/filters/row_column_convolution.h"
#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

namespace {

// Output rows worked on at a time: the float rows, with the kernels' margins,
// stay within the second-level cache for photos a couple of thousand wide.
constexpr int kStripRows = 16;
// Columns worked at a time: fifteen input rows of them fill half a first-level cache.
constexpr int kTileFloats = 512;
// Eight floats, one AVX register (two SSE ones in the plain build).
using Floats8 = float __attribute__((vector_size(32)));

inline float byteValue(float v) {
    // Written as selects so that the loop vectorises; not-a-number fails both tests and gives 0.
    const float low = v > 0.0f ? v : 0.0f;
    const float limited = low < 255.0f ? low : 255.0f;
    return static_cast<float>(static_cast<int>(limited));
}

// out[j ... j + 8N) = Σ weights[t] × taps[t][j ...], the taps added in order.
// N sums of eight outputs each are in flight at once, so that the additions,
// each waiting for the one before it in its own sum, keep the adders busy.
template <int N>
[[gnu::always_inline]] inline void sumBlock(const float* const* taps, const float* weights, int count, float* out,
                                            int j) {
    Floats8 sums[N] = {};
    for (int t = 0; t < count; ++t) {
        const Floats8 w = Floats8{} + weights[t];
        const float* in = taps[t] + j;
        for (int v = 0; v < N; ++v) {
            Floats8 x;
            std::memcpy(&x, in + 8 * v, sizeof x);
            sums[v] += w * x;
        }
    }
    std::memcpy(out + j, sums, sizeof sums);
}

// Rows [first, first + count), each `width` floats. Rows start a cache line
// past a multiple of 4 KiB apart: the tall kernels read many rows at once,
// which would otherwise all fall into the same cache sets. Each stage's strip
// also starts `lead` floats into its buffer, so that a stage reading row y of
// one strip and writing row y of the next does not hit the same sets either
// (large buffers all start on a page).
class FloatStrip {
public:
    void reset(int first, int count, int width, std::size_t lead) {
        first_ = first;
        lead_ = lead;
        stride_ = static_cast<std::size_t>(width + 15) / 16 * 16 + kRowSkew;
        values_.resize(static_cast<std::size_t>(std::max(0, count)) * stride_ + lead_);
    }
    float* row(int y) { return values_.data() + lead_ + static_cast<std::size_t>(y - first_) * stride_; }

private:
    static constexpr std::size_t kRowSkew = 16;  // floats: one cache line
    int first_ = 0;
    std::size_t lead_ = 0, stride_ = 0;
    std::vector<float> values_;
};

// The rows of the kernel's input that its outputs [first, end) read, within the image.
std::pair<int, int> inputRows(const Kernel& k, int first, int end, int height) {
    const int r = k.rows / 2;
    return {std::max(0, first - r), std::min(height, end - r + k.rows - 1)};
}

// Output rows [first, end) of one kernel from the strip in, into the strip out,
// both kLanes floats a pixel: a pixel's neighbour q columns over is kLanes × q
// floats over, and every float is summed on its own. The rows are worked in
// columns of kTileFloats, all rows of one column before the next, so that a
// tall kernel's input rows stay in the first-level cache from one output row
// to the next.
void convolveStrip(const Kernel& k, FloatStrip& in, FloatStrip& out, int first, int end, int width, int height) {
    const int r = k.rows / 2, c = k.cols / 2;
    const int floatsWide = kLanes * width;
    const int begin = kLanes * c, stop = kLanes * (width - (k.cols - 1 - c));  // interior columns, in floats
    std::vector<float> weights;
    std::vector<std::pair<int, int>> offsets;  // row and column of each weight that is not 0
    for (int p = 0; p < k.rows; ++p)
        for (int q = 0; q < k.cols; ++q) {
            const float w = k.weights[static_cast<std::size_t>(p * k.cols + q)];
            if (w == 0.0f) continue;  // adds nothing
            weights.push_back(w);
            offsets.emplace_back(p - r, kLanes * (q - c));
        }
    const auto count = static_cast<int>(weights.size());
    // The taps of every interior output row, one after the other.
    std::vector<const float*> taps;
    int insideFirst = end, insideEnd = first;
    for (int y = first; y < end; ++y) {
        float* row = out.row(y);
        const bool inside = y - r >= 0 && y - r + k.rows <= height && begin < stop;
        if (!inside) {
            std::fill_n(row, floatsWide, 0.0f);
            continue;
        }
        insideFirst = std::min(insideFirst, y), insideEnd = y + 1;
        for (const auto& [dy, dx] : offsets) taps.push_back(in.row(y + dy) + dx);
        std::fill_n(row, begin, 0.0f);
        std::fill(row + stop, row + floatsWide, 0.0f);
    }
    for (int tile = begin; tile < stop; tile += kTileFloats) {
        const int tileEnd = std::min(stop, tile + kTileFloats);
        for (int y = insideFirst; y < insideEnd; ++y)
            convolveRow(taps.data() + static_cast<std::size_t>(y - insideFirst) * static_cast<std::size_t>(count),
                        weights.data(), count, out.row(y), tile, tileEnd);
    }
}

void convolveBand(const Bitmap& source, Bitmap& result, std::span<const Kernel> kernels, int bandFirst, int bandEnd) {
    const int width = source.width(), height = source.height();
    std::vector<FloatStrip> strips(kernels.size() + 1);
    // Each stage also works the rows its successors' kernels reach beyond the strip:
    // strips a few times taller than those margins keep the extra work small.
    int margins = 0;
    for (const Kernel& k : kernels) margins += k.rows - 1;
    const int stripRows = std::max(kStripRows, 4 * margins);
    std::vector<std::pair<int, int>> rows(kernels.size() + 1);
    for (int first = bandFirst; first < bandEnd; first += stripRows) {
        const int end = std::min(bandEnd, first + stripRows);
        // Which rows each stage needs, from the last kernel back to the source.
        rows.back() = {first, end};
        for (std::size_t i = kernels.size(); i-- > 0;)
            rows[i] = inputRows(kernels[i], rows[i + 1].first, rows[i + 1].second, height);
        for (std::size_t i = 0; i < strips.size(); ++i)
            strips[i].reset(rows[i].first, rows[i].second - rows[i].first, kLanes * width, 40 * (i + 1));
        for (int y = rows[0].first; y < rows[0].second; ++y) loadRow(source.row(y), width, strips[0].row(y));
        for (std::size_t i = 0; i < kernels.size(); ++i)
            convolveStrip(kernels[i], strips[i], strips[i + 1], rows[i + 1].first, rows[i + 1].second, width, height);
        for (int y = first; y < end; ++y) storeRow(strips.back().row(y), source.row(y), width, result.row(y));
    }
}

}  // namespace

MUGZAP_VECTOR_CLONES
void convolveRow(const float* const* taps, const float* weights, int count, float* out, int begin, int end) {
    int j = begin;
    for (; j + 64 <= end; j += 64) sumBlock<8>(taps, weights, count, out, j);
    for (; j + 8 <= end; j += 8) sumBlock<1>(taps, weights, count, out, j);
    for (; j < end; ++j) {
        float sum = 0;
        for (int t = 0; t < count; ++t) sum += weights[t] * taps[t][j];
        out[j] = sum;
    }
    for (j = begin; j < end; ++j) out[j] = byteValue(out[j]);
}

Bitmap convolveColours(const Bitmap& source, std::span<const Kernel> kernels, unsigned threads) {
    Bitmap result(source.width(), source.height(), source.alphaInfo());
    if (source.isEmpty()) return result;
    if (isRowThenColumn(kernels)) {
        forEachRowBand(source.height(), threads, [&](int first, int end) {
            convolveRowThenColumn(source, result, kernels[0], kernels[1], first, end);
        });
        return result;
    }
    forEachRowBand(source.height(), threads,
                   [&](int first, int end) { convolveBand(source, result, kernels, first, end); });
    return result;
}

}  // namespace mugzap::imaging::filters
