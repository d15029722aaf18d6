#include "imaging/filters/plane_convolution.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/filters/row_bands.h"
#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

namespace {

// Output rows worked on at a time: the strip's float rows, with the kernels'
// margins, stay within the second-level cache for photos a few thousand wide.
constexpr int kStripRows = 16;
// Eight floats, one AVX register (two SSE ones in the plain build).
using Floats8 = float __attribute__((vector_size(32)));

inline float byteValue(float v) {
    // Also turns not-a-number into 0: the comparison is false.
    const float limited = std::min(255.0f, std::max(0.0f, v));
    return static_cast<float>(static_cast<int>(limited));
}

// Rows [first, first + count) of the three colour channels, each `width` floats.
class FloatStrip {
public:
    void reset(int first, int count, int width) {
        first_ = first;
        count_ = std::max(0, count);
        width_ = width;
        values_.resize(static_cast<std::size_t>(3) * static_cast<std::size_t>(count_) *
                       static_cast<std::size_t>(width_));
    }
    int first() const { return first_; }
    int end() const { return first_ + count_; }
    float* row(int channel, int y) {
        return values_.data() + (static_cast<std::size_t>(channel) * static_cast<std::size_t>(count_) +
                                 static_cast<std::size_t>(y - first_)) *
                                    static_cast<std::size_t>(width_);
    }

private:
    int first_ = 0, count_ = 0, width_ = 0;
    std::vector<float> values_;
};

MUGZAP_VECTOR_CLONES
void loadRow(const std::uint32_t* words, int width, float* red, float* green, float* blue) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t w = words[x];
        red[x] = static_cast<float>((w >> 16) & 0xFF);
        green[x] = static_cast<float>((w >> 8) & 0xFF);
        blue[x] = static_cast<float>(w & 0xFF);
    }
}

MUGZAP_VECTOR_CLONES
void storeRow(const std::uint32_t* alpha, int width, const float* red, const float* green, const float* blue,
              std::uint32_t* out) {
    for (int x = 0; x < width; ++x)
        out[x] = (alpha[x] & 0xFF000000u) | (static_cast<std::uint32_t>(red[x]) << 16) |
                 (static_cast<std::uint32_t>(green[x]) << 8) | static_cast<std::uint32_t>(blue[x]);
}

// The rows of the kernel's input that its outputs [first, end) read, within the image.
std::pair<int, int> inputRows(const Kernel& k, int first, int end, int height) {
    const int r = k.rows / 2;
    return {std::max(0, first - r), std::min(height, end - r + k.rows - 1)};
}

// Output rows [first, end) of one kernel from the strip in, into the strip out.
void convolveStrip(const Kernel& k, FloatStrip& in, FloatStrip& out, int first, int end, int width, int height) {
    const int r = k.rows / 2, c = k.cols / 2;
    const int begin = c, stop = width - (k.cols - 1 - c);  // interior columns
    std::vector<const float*> taps;
    std::vector<float> weights;
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = first; y < end; ++y) {
            float* row = out.row(channel, y);
            const bool inside = y - r >= 0 && y - r + k.rows <= height && begin < stop;
            if (!inside) {
                std::fill_n(row, width, 0.0f);
                continue;
            }
            taps.clear();
            weights.clear();
            for (int p = 0; p < k.rows; ++p)
                for (int q = 0; q < k.cols; ++q) {
                    const float w = k.weights[static_cast<std::size_t>(p * k.cols + q)];
                    if (w == 0.0f) continue;  // adds nothing
                    taps.push_back(in.row(channel, y - r + p) + (q - c));
                    weights.push_back(w);
                }
            std::fill_n(row, begin, 0.0f);
            std::fill(row + stop, row + width, 0.0f);
            convolveRow(taps.data(), weights.data(), static_cast<int>(taps.size()), row, begin, stop);
        }
    }
}

void convolveBand(const Bitmap& source, Bitmap& result, std::span<const Kernel> kernels, int bandFirst, int bandEnd) {
    const int width = source.width(), height = source.height();
    std::vector<FloatStrip> strips(kernels.size() + 1);
    for (int first = bandFirst; first < bandEnd; first += kStripRows) {
        const int end = std::min(bandEnd, first + kStripRows);
        // Which rows each stage needs, from the last kernel back to the source.
        std::vector<std::pair<int, int>> rows(kernels.size() + 1);
        rows.back() = {first, end};
        for (std::size_t i = kernels.size(); i-- > 0;)
            rows[i] = inputRows(kernels[i], rows[i + 1].first, rows[i + 1].second, height);
        for (std::size_t i = 0; i < strips.size(); ++i)
            strips[i].reset(rows[i].first, rows[i].second - rows[i].first, width);
        for (int y = rows[0].first; y < rows[0].second; ++y)
            loadRow(source.row(y), width, strips[0].row(0, y), strips[0].row(1, y), strips[0].row(2, y));
        for (std::size_t i = 0; i < kernels.size(); ++i)
            convolveStrip(kernels[i], strips[i], strips[i + 1], rows[i + 1].first, rows[i + 1].second, width, height);
        FloatStrip& last = strips.back();
        for (int y = first; y < end; ++y)
            storeRow(source.row(y), width, last.row(0, y), last.row(1, y), last.row(2, y), result.row(y));
    }
}

}  // namespace

MUGZAP_VECTOR_CLONES
void convolveRow(const float* const* taps, const float* weights, int count, float* out, int begin, int end) {
    int j = begin;
    // Sixteen sums at a time stay in registers while every tap adds to them.
    for (; j + 16 <= end; j += 16) {
        Floats8 low{}, high{};
        for (int t = 0; t < count; ++t) {
            const Floats8 w = Floats8{} + weights[t];
            Floats8 first, second;
            std::memcpy(&first, taps[t] + j, sizeof first);
            std::memcpy(&second, taps[t] + j + 8, sizeof second);
            low += w * first;
            high += w * second;
        }
        std::memcpy(out + j, &low, sizeof low);
        std::memcpy(out + j + 8, &high, sizeof high);
    }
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
    forEachRowBand(source.height(), threads,
                   [&](int first, int end) { convolveBand(source, result, kernels, first, end); });
    return result;
}

}  // namespace mugzap::imaging::filters
