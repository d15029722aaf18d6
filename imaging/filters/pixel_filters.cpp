/*
 * Implements the per-pixel filters in two kinds: colour mixes that read all three channels, and
 * byte maps built as one 256-entry table per colour channel plus one for alpha. Each named filter
 * goes through filtered, which makes a straight copy, gives disjoint row bands of its words to an
 * in_place routine on several threads, and wraps the copy again. tabled builds its tables before
 * the bands start, and the bands only read them. applyFilter instead runs a caller's function over
 * a flat byte array on the calling thread.
 */
#include "imaging/filters/pixel_filters.h"

#include <cmath>
#include <functional>
#include <vector>

#include "imaging/filters/pixel_bytes.h"
#include "imaging/filters/row_bands.h"
#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

namespace {

// The shared driver: a straight copy, changed in place band by band on the cores.
Image filtered(const Image& image, const std::function<void(std::span<std::uint32_t>)>& change) {
    Bitmap copy = straightCopy(image);
    if (copy.isEmpty()) return {};
    const int width = copy.width();
    std::span<std::uint32_t> words = copy.words();
    // Each band gets the words starting at row first × width, for end − first rows, so no two
    // bands overlap.
    forEachRowBand(copy.height(), threadsFor(static_cast<long>(words.size())), [&](int first, int end) {
        change(words.subspan(static_cast<std::size_t>(first) * static_cast<std::size_t>(width),
                             static_cast<std::size_t>(end - first) * static_cast<std::size_t>(width)));
    });
    return imageFromStraight(std::move(copy));
}

Image tabled(const Image& image, const in_place::ByteTables& tables) {
    return filtered(image, [&](std::span<std::uint32_t> words) { in_place::applyTables(words, tables); });
}

// Tables with every colour byte c mapped to f(c); alpha left alone.
template <class F>
in_place::ByteTables colourTables(F&& f) {
    // Starting from the identity tables lets alpha map to itself.
    in_place::ByteTables t = in_place::identityTables();
    for (int v = 0; v < 256; ++v) t.c[0][v] = t.c[1][v] = t.c[2][v] = f(v);
    return t;
}

}  // namespace

Image applyFilter(const Image& image, PixelFunction function, void* context) {
    Bitmap copy = straightCopy(image);
    if (copy.isEmpty()) return {};
    std::vector<std::uint8_t> bytes = pixelBytes(copy, copy.width(), copy.height());
    // The function is called in pixel order, at offsets 0, 4, 8 …
    for (std::size_t offset = 0; offset < bytes.size(); offset += 4) function(bytes.data(), offset, context);
    storePixelBytes(bytes, copy);
    return imageFromStraight(std::move(copy));
}

Image greyscale(const Image& image) {
    return filtered(image, [](auto words) { in_place::greyscale(words); });
}
Image sepia(const Image& image) {
    return filtered(image, [](auto words) { in_place::sepia(words); });
}
Image invert(const Image& image) { return tabled(image, in_place::invertTables()); }
Image posterize(const Image& image, int levels) { return tabled(image, in_place::posterizeTables(levels)); }
Image saturate(const Image& image, double amount) {
    return filtered(image, [amount](auto words) { in_place::saturate(words, amount); });
}
Image brightness(const Image& image, double amount) { return tabled(image, in_place::brightnessTables(amount)); }
Image gamma(const Image& image, double amount) { return tabled(image, in_place::gammaTables(amount)); }
Image opacity(const Image& image, double amount) { return tabled(image, in_place::opacityTables(amount)); }
Image contrast(const Image& image, double amount) { return tabled(image, in_place::contrastTables(amount)); }
Image bias(const Image& image, double amount) { return tabled(image, in_place::biasTables(amount)); }
Image levels(const Image& image, int black, int mid, int white) {
    return tabled(image, in_place::levelsTables(black, mid, white));
}
Image adjust(const Image& image, double r, double g, double b) {
    return tabled(image, in_place::adjustTables(r, g, b));
}

namespace in_place {

// The colour-mixing filters work on the words directly, with limits written as
// selects, so that the compiler turns each into vector code.
inline std::uint32_t channel(std::uint32_t w, int shift) { return (w >> shift) & 0xFF; }
// Not-a-number fails v > 0 and gives 0, and values in range are truncated toward zero.
inline std::uint32_t limitedByte(double v) { return v > 0 ? (v < 255 ? static_cast<std::uint32_t>(v) : 255) : 0; }

MUGZAP_VECTOR_CLONES
void greyscale(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        // The weights sum to 1, so g stays within 0 … 255 without limiting; pure red (255, 0, 0)
        // gives 76.
        const auto g = static_cast<std::uint32_t>(0.3 * channel(w, 16) + 0.59 * channel(w, 8) + 0.11 * channel(w, 0));
        w = (w & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
}

MUGZAP_VECTOR_CLONES
void sepia(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        const double r = channel(w, 16), g = channel(w, 8), b = channel(w, 0);
        // Each row of coefficients sums above 1, so bright pixels need limiting: white gives about
        // 344 in the red row, which is kept at 255.
        w = (w & 0xFF000000u) | (limitedByte(0.393 * r + 0.769 * g + 0.189 * b) << 16) |
            (limitedByte(0.349 * r + 0.686 * g + 0.168 * b) << 8) | limitedByte(0.272 * r + 0.534 * g + 0.131 * b);
    }
}

MUGZAP_VECTOR_CLONES
void saturate(std::span<std::uint32_t> words, double amount) {
    for (std::uint32_t& w : words) {
        const std::uint32_t r = channel(w, 16), g = channel(w, 8), b = channel(w, 0);
        // m is the integer mean. Amount 0 gives grey m, 1 leaves the pixel as it is, and above 1
        // pushes the channels away from m: (200, 100, 0) at amount 2 has m = 100 and gives (255,
        // 100, 0).
        const int m = static_cast<int>((r + g + b) / 3);
        auto moved = [&](std::uint32_t c) { return limitedByte(m + amount * (static_cast<int>(c) - m)); };
        w = (w & 0xFF000000u) | (moved(r) << 16) | (moved(g) << 8) | moved(b);
    }
}

ByteTables identityTables() {
    ByteTables t;
    for (int v = 0; v < 256; ++v) t.c[0][v] = t.c[1][v] = t.c[2][v] = t.a[v] = static_cast<std::uint8_t>(v);
    return t;
}

void applyTables(std::span<std::uint32_t> words, const ByteTables& t) {
    // Each of the four bytes indexes its own table, so one pass applies any mix of colour and
    // alpha maps.
    for (std::uint32_t& w : words)
        w = (std::uint32_t{t.a[w >> 24]} << 24) | (std::uint32_t{t.c[0][(w >> 16) & 0xFF]} << 16) |
            (std::uint32_t{t.c[1][(w >> 8) & 0xFF]} << 8) | t.c[2][w & 0xFF];
}

ByteTables invertTables() {
    // ~c flips the low eight bits, so c becomes 255 − c.
    return colourTables([](int c) { return static_cast<std::uint8_t>(~c); });
}

ByteTables posterizeTables(int levels) {
    // Levels 4 give step 63, so 200 becomes 200 − 200 % 63 = 189. Levels above 255 make step 0,
    // which the next line catches before any % by zero.
    const int step = 255 / (levels == 0 ? 1 : levels);
    if (step == 0) return identityTables();  // no whole step: outside the filter's domain
    return colourTables([step](int c) { return clampByte(c - c % step); });
}

ByteTables brightnessTables(double amount) {
    return colourTables([amount](int c) { return clampByte(c * amount); });
}

ByteTables gammaTables(double amount) {
    // c is used as 0 … 255 with no scaling to 0 … 1, so amount 0.5 turns 100 into 10, and amount 2
    // reaches 255 for every c from 16 up.
    return colourTables([amount](int c) { return clampByte(std::pow(c, amount)); });
}

ByteTables opacityTables(double amount) {
    ByteTables t = identityTables();
    // Only alpha is scaled; imageFromStraight then premultiplies the colours by it.
    for (int v = 0; v < 256; ++v) t.a[v] = clampByte(v * amount);
    return t;
}

ByteTables contrastTables(double amount) {
    // Amount 1 leaves c as it is; amount 0 gives 127 for every byte, 0.5 × 255 truncated.
    return colourTables([amount](int c) { return clampByte((amount * (c / 255.0 - 0.5) + 0.5) * 255); });
}

ByteTables biasTables(double amount) {
    return colourTables([amount](int c) {
        const double x = c / 255.0;
        // Amount 0.5 makes the second factor 0.1, so c = 128 gives 64.25 / 1.0398 ≈ 61; c = 0
        // always stays 0.
        return clampByte(c * x / ((0.9 - x) * (1 / amount - 1.9) + 1.0));
    });
}

ByteTables levelsTables(int black, int mid, int white) {
    return colourTables([=](int c) -> std::uint8_t {
        if (c < black) return 0;
        if (c < mid)
            return clampByte(
                std::trunc((c - static_cast<double>(black)) / ((mid - static_cast<double>(black)) * 0.0078125)));
        if (c < white)
            return clampByte(
                std::trunc((c - static_cast<double>(mid)) / ((white - static_cast<double>(mid)) * 0.0078125)) + 128);
        return 255;
    });
}

ByteTables adjustTables(double r, double g, double b) {
    ByteTables t = identityTables();
    // Each gain is 1 plus its argument: 0 leaves a channel as it is, −1 clears it, and 0.5
    // multiplies it by 1.5.
    const double gains[3] = {r + 1, g + 1, b + 1};
    for (int channel = 0; channel < 3; ++channel)
        for (int v = 0; v < 256; ++v) t.c[channel][v] = clampByte(v * gains[channel]);
    return t;
}

}  // namespace in_place

}  // namespace mugzap::imaging::filters
