#include "imaging/filters/row_column_convolution.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/filters/interleaved_rows.h"
#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

namespace {

// Eight floats, one AVX register (two SSE ones in the plain build).
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int __attribute__((vector_size(32)));
// Floats worked at a time: eight sums in flight keep the adders busy.
constexpr int kBlock = 64;

// Each lane to its byte value, as plane_convolution's byteValue gives it.
[[gnu::always_inline]] inline void toByteValues(Floats8& v) {
    const Floats8 zero{};
    const Floats8 top = zero + 255.0f;
    const Floats8 low = v > zero ? v : zero;
    const Floats8 limited = low < top ? low : top;
    v = __builtin_convertvector(__builtin_convertvector(limited, Ints8), Floats8);
}

// Weight t of weights laid out as Weights below.
[[gnu::always_inline]] inline void lanes(const float* weights, int t, Floats8& w) {
    std::memcpy(&w, weights + 8 * t, sizeof w);
}

// out[j ... j + kBlock) = byte values of Σ weights[t] × taps[t][j ...], the taps
// added in order, exactly as the per-channel loop adds them.
[[gnu::always_inline]] inline void sumBlock(const float* const* taps, const float* weights, int count, float* out,
                                            int j) {
    constexpr int n = kBlock / 8;
    Floats8 sums[n] = {};
    for (int t = 0; t < count; ++t) {
        Floats8 w;
        lanes(weights, t, w);
        const float* in = taps[t] + j;
        for (int v = 0; v < n; ++v) {
            Floats8 x;
            std::memcpy(&x, in + 8 * v, sizeof x);
            sums[v] += w * x;
        }
    }
    for (Floats8& s : sums) toByteValues(s);
    std::memcpy(out + j, sums, sizeof sums);
}

// Whole blocks from begin until end is covered: out and the taps must have room past end.
MUGZAP_VECTOR_CLONES
void sumRow(const float* const* taps, const float* weights, int count, float* out, int begin, int end) {
    for (int j = begin; j < end; j += kBlock) sumBlock(taps, weights, count, out, j);
}

// Outputs [j, j + 8V) of R rows at once from the column kernel's m weights:
// output row k adds input rows k … k + m − 1 in order, so each input row is
// read once for all R of them, from the first-level cache. Needs m ≥ R − 1.
template <int R, int V>
[[gnu::always_inline]] inline void addRow(Floats8 (&sums)[R][V], const float* row, const float* weights, int i,
                                          int kFirst, int kEnd) {
    Floats8 x[V];
    for (int v = 0; v < V; ++v) std::memcpy(&x[v], row + 8 * v, sizeof x[v]);
#pragma GCC unroll 8
    for (int k = kFirst; k < kEnd; ++k) {
        Floats8 w;
        lanes(weights, i - k, w);
        for (int v = 0; v < V; ++v) sums[k][v] += w * x[v];
    }
}

template <int R, int V>
[[gnu::always_inline]] inline void columnBlock(const float* const* rows, const float* weights, int m,
                                               float* const* outs, int j) {
    Floats8 sums[R][V] = {};
    // The first and last R − 1 input rows reach only some of the outputs: unrolled, so that the sums stay in registers.
#pragma GCC unroll 8
    for (int i = 0; i < R - 1; ++i) addRow<R, V>(sums, rows[i] + j, weights, i, 0, i + 1);
    for (int i = R - 1; i < m; ++i) addRow<R, V>(sums, rows[i] + j, weights, i, 0, R);
#pragma GCC unroll 8
    for (int d = 0; d < R - 1; ++d) addRow<R, V>(sums, rows[m + d] + j, weights, m + d, d + 1, R);
    for (int k = 0; k < R; ++k)
        for (int v = 0; v < V; ++v) {
            toByteValues(sums[k][v]);
            std::memcpy(outs[k] + j + 8 * v, &sums[k][v], sizeof sums[k][v]);
        }
}

// Whole blocks from 0 until end is covered, kColumnRows output rows at once or one.
constexpr int kColumnRows = 4;
MUGZAP_VECTOR_CLONES
void sumColumns(const float* const* rows, const float* weights, int m, float* const* outs, int count, int end) {
    if (count == kColumnRows)
        for (int j = 0; j < end; j += 16) columnBlock<kColumnRows, 2>(rows, weights, m, outs, j);
    else
        for (int j = 0; j < end; j += kBlock) columnBlock<1, kBlock / 8>(rows, weights, m, outs, j);
}

// Each weight eight times over, ready to load into all lanes of a sum.
using Weights = std::vector<float>;

// The weights that are not 0 (they add nothing), with their offsets from the centre.
struct Taps {
    Weights weights;
    std::vector<int> offsets;
};

Taps nonZero(const Kernel& k, int length) {
    Taps taps;
    for (int i = 0; i < length; ++i) {
        const float w = k.weights[static_cast<std::size_t>(i)];
        if (w == 0.0f) continue;
        taps.weights.insert(taps.weights.end(), 8, w);
        taps.offsets.push_back(i - length / 2);
    }
    return taps;
}

// Floats on a cache line boundary: the taps of the column kernel then never
// straddle two lines (large vector buffers start 16 bytes past a page).
class AlignedFloats {
public:
    explicit AlignedFloats(std::size_t count) : values_(count + kAlign, 0.0f) {
        const auto address = reinterpret_cast<std::uintptr_t>(values_.data());
        data_ = values_.data() + (kAlign - address / sizeof(float) % kAlign) % kAlign;
    }
    float* data() { return data_; }

private:
    static constexpr std::size_t kAlign = 16;  // floats: one cache line
    std::vector<float> values_;
    float* data_ = nullptr;
};

std::size_t paddedFloats(int width) {
    // Room for the last block, and for the row kernel's reach past it.
    return static_cast<std::size_t>(kLanes * width + 2 * kBlock) / kBlock * kBlock + kBlock;
}

}  // namespace

bool isRowThenColumn(std::span<const Kernel> kernels) {
    return kernels.size() == 2 && kernels[0].rows == 1 && kernels[0].cols >= 1 && kernels[1].cols == 1 &&
           kernels[1].rows >= 1;
}

void convolveRowThenColumn(const Bitmap& source, Bitmap& result, const Kernel& across, const Kernel& down, int first,
                           int end) {
    const int width = source.width(), height = source.height();
    const int n = across.cols, m = down.rows, r = m / 2;
    // The row's weights that are 0 add nothing; the column's are all kept, as
    // adding 0 × a byte value leaves a sum as it is.
    const Taps row = nonZero(across, n);
    // Interior columns of the row kernel, in floats; the rest are 0.
    const int floatsWide = kLanes * width;
    const int begin = kLanes * (n / 2), stop = kLanes * (width - (n - 1 - n / 2));
    const std::size_t floats = paddedFloats(width);
    // The source row lies kBlock floats into its buffer, so the taps left of it stay inside.
    AlignedFloats input(floats + kBlock);
    float* const in = input.data() + kBlock;
    // The row kernel's results for the rows the column kernel reads, row y in slot y mod ring.
    const int ring = m + kColumnRows - 1;
    AlignedFloats acrossRows(floats * static_cast<std::size_t>(ring));
    auto acrossRow = [&](int y) { return acrossRows.data() + static_cast<std::size_t>(y % ring) * floats; };
    AlignedFloats output(floats * kColumnRows);
    Weights columnWeights;
    for (const float w : down.weights) columnWeights.insert(columnWeights.end(), 8, w);
    std::vector<const float*> taps(row.offsets.size());
    for (std::size_t t = 0; t < row.offsets.size(); ++t) taps[t] = in + kLanes * row.offsets[t];
    std::vector<const float*> rows(static_cast<std::size_t>(ring));
    float* outs[kColumnRows];
    for (int k = 0; k < kColumnRows; ++k) outs[k] = output.data() + static_cast<std::size_t>(k) * floats;
    // Rows whose column kernel reaches outside the image are 0.
    const int insideFirst = std::max(first, r), insideEnd = std::min(end, height - (m - 1 - r));
    for (int y = first; y < end; ++y)
        if (y < insideFirst || y >= insideEnd)
            for (int x = 0; x < width; ++x) result.row(y)[x] = source.row(y)[x] & 0xFF000000u;
    int next = insideFirst - r;  // the next row for the row kernel
    for (int y = insideFirst; y < insideEnd;) {
        const int count = insideEnd - y >= kColumnRows && m >= kColumnRows - 1 ? kColumnRows : 1;
        for (; next < y - r + m + count - 1; ++next) {
            float* h = acrossRow(next);
            if (begin < stop) {
                loadRow(source.row(next), width, in);
                sumRow(taps.data(), row.weights.data(), static_cast<int>(row.offsets.size()), h, begin, stop);
            }
            std::fill_n(h, std::min(begin, floatsWide), 0.0f);
            std::fill(h + std::min(std::max(begin, stop), floatsWide), h + floatsWide, 0.0f);
        }
        for (int i = 0; i < m + count - 1; ++i) rows[static_cast<std::size_t>(i)] = acrossRow(y - r + i);
        sumColumns(rows.data(), columnWeights.data(), m, outs, count, floatsWide);
        for (int k = 0; k < count; ++k) storeRow(outs[k], source.row(y + k), width, result.row(y + k));
        y += count;
    }
}

}  // namespace mugzap::imaging::filters
