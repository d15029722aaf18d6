/*
 * Holds the static table of filters that the filter command offers; each entry has its argument
 * descriptions and a callable that passes the parsed values to one imaging function. A caller
 * looks a name up with findFilter, runs parseArgument over each non-photo argument in order, and
 * then calls apply. parseArgument appends each number to FilterValues::numbers or fills its
 * kernel, and the adapters read numbers by position, so the order of an entry's arguments must
 * match the order in which they are parsed. The caller fills FilterValues::other itself for a
 * photo argument. Domains are checked at parse time, so the imaging functions only receive values
 * inside them.
 */
#include "app/filter_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "imaging/filters/blends.h"
#include "imaging/filters/fixed_kernels.h"
#include "imaging/filters/gaussian.h"
#include "imaging/filters/list_convolution.h"
#include "imaging/filters/noise.h"
#include "imaging/filters/pixel_filters.h"
#include "imaging/filters/vector_convolution.h"

namespace mugzap {

namespace {

namespace f = imaging::filters;

// Caps both SIZE and each side of a KERNEL argument.
constexpr int kLargestKernel = 99;

FilterArgument real(const char* name) { return {name, ArgumentKind::Real}; }
// The inclusive domain [0, 255]; together with the whole check, "2.5" or "256" is rejected.
FilterArgument byteValue(const char* name) {
    return {name, ArgumentKind::Whole, 0, 255, false, false, "a whole number from 0 to 255"};
}
// Odd whole numbers from 1 to 99: "4" passes the range check but fails the fmod odd check in
// parseArgument.
FilterArgument kernelSize() {
    return {"SIZE", ArgumentKind::Whole, 1, kLargestKernel, false, true, "an odd whole number from 1 to 99"};
}
FilterArgument positive(const char* name) {
    // The lower bound is 1e-30 rather than 0, so with an inclusive domain both 0 and negative
    // values are rejected.
    return {name, ArgumentKind::Real, 1e-30, 1e30, false, false, "a number above 0"};
}
FilterArgument photo() { return {"OTHER", ArgumentKind::Photo}; }
FilterArgument kernel() { return {"KERNEL", ArgumentKind::Kernel}; }

// Filters of the image alone.
auto plain(Image (*filter)(const Image&)) {
    // The adapter ignores the parsed values and only captures the function pointer.
    return [filter](const Image& image, const FilterValues&) { return filter(image); };
}
// Filters of one number.
auto withNumber(Image (*filter)(const Image&, double)) {
    // Reads numbers[0], which relies on the entry having exactly one numeric argument, parsed
    // first.
    return [filter](const Image& image, const FilterValues& v) { return filter(image, v.numbers[0]); };
}
auto withOther(Image (*filter)(const Image&, const Image&)) {
    return [filter](const Image& image, const FilterValues& v) { return filter(image, v.other); };
}

// The Gaussian blurs of SIZE and SIGMA2.
FilterEntry gaussian(const char* name, const char* summary, Image (*blur)(const Image&, int, float)) {
    // numbers[0] is SIZE and numbers[1] is SIGMA2. The int cast loses nothing, because SIZE has
    // already been checked to be whole.
    return {name, {kernelSize(), positive("SIGMA2")}, summary, [blur](const Image& i, const FilterValues& v) {
                return blur(i, static_cast<int>(v.numbers[0]), static_cast<float>(v.numbers[1]));
            }};
}

// Row-major order, row by row, with each double narrowed to float: {{1,2,3},{4,5,6},{7,8,9}}
// becomes 1,2,...,9.
std::vector<float> flattened(const std::vector<std::vector<double>>& rows) {
    std::vector<float> weights;
    for (const auto& row : rows)
        for (double w : row) weights.push_back(static_cast<float>(w));
    return weights;
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects partial parses ("3px"), text that from_chars cannot fit in a double, and parsed
    // infinities or NaNs.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<std::vector<double>>> kernelRows(std::string_view text) {
    std::vector<std::vector<double>> rows;
    std::string rowText;
    std::istringstream lines{std::string(text)};
    // Rows are split on ';', commas count as spaces, and cells are split on whitespace. "0 -1 0;
    // -1 5 -1; 0 -1 0" gives three rows of three. "1;;1" gives an empty middle row, which fails
    // the rectangular check.
    while (std::getline(lines, rowText, ';')) {
        std::replace(rowText.begin(), rowText.end(), ',', ' ');
        std::istringstream cells(rowText);
        std::vector<double> row;
        for (std::string cell; cells >> cell;) {
            const auto value = number(cell);
            if (!value) return std::nullopt;
            row.push_back(*value);
        }
        rows.push_back(std::move(row));
    }
    // The first row's width is the one every other row must have. Empty text yields no rows and a
    // width of 0, so the even-count check rejects it.
    const std::size_t cols = rows.empty() ? 0 : rows.front().size();
    const bool rectangular = std::ranges::all_of(rows, [cols](const auto& row) { return row.size() == cols; });
    // Both dimensions must be odd so that the kernel has a centre cell. For example, 3 x 5 passes,
    // while 2 x 3 or 3 x 4 fails.
    if (!rectangular || rows.size() % 2 == 0 || cols % 2 == 0 || rows.size() > kLargestKernel || cols > kLargestKernel)
        return std::nullopt;
    return rows;
}

}  // namespace

// A function-local static, so the table is built once on first use. Its order is the order in
// which the help lists the filters.
const std::vector<FilterEntry>& filterCatalogue() {
    static const std::vector<FilterEntry> catalogue{
        {"greyscale", {}, "shades of grey", plain(f::greyscale)},
        {"sepia", {}, "old-photo browns", plain(f::sepia)},
        {"invert", {}, "the negative", plain(f::invert)},
        {"posterize",
         {byteValue("LEVELS")},
         "colours in steps of 255 / LEVELS",
         [](const Image& i, const FilterValues& v) { return f::posterize(i, static_cast<int>(v.numbers[0])); }},
        {"saturate", {real("AMOUNT")}, "colours away from grey: 0 grey, 1 unchanged", withNumber(f::saturate)},
        {"brightness", {real("FACTOR")}, "colours multiplied by FACTOR", withNumber(f::brightness)},
        {"gamma", {real("POWER")}, "each colour value (0 ... 255) raised to POWER", withNumber(f::gamma)},
        {"opacity", {real("FACTOR")}, "alpha multiplied by FACTOR", withNumber(f::opacity)},
        {"contrast", {real("FACTOR")}, "colours away from mid-grey: 0 grey, 1 unchanged", withNumber(f::contrast)},
        {"bias", {positive("AMOUNT")}, "midtones lifted (above 0.5) or lowered", withNumber(f::bias)},
        {"noise",
         {{"AMOUNT", ArgumentKind::Real, 0, 1, true, false, "a number from 0 up to (not including) 1"}},
         "random noise, stronger in brighter colours",
         withNumber([](const Image& i, double u) { return f::noise(i, u); })},
        {"levels",
         {byteValue("BLACK"), byteValue("MID"), byteValue("WHITE")},
         "black, mid and white points moved to 0, 128 and 255",
         [](const Image& i, const FilterValues& v) {
             // The three byteValue arguments arrive as numbers[0..2] in the order BLACK, MID,
             // WHITE.
             return f::levels(i, static_cast<int>(v.numbers[0]), static_cast<int>(v.numbers[1]),
                              static_cast<int>(v.numbers[2]));
         }},
        {"adjust",
         {real("R"), real("G"), real("B")},
         "red, green and blue multiplied by 1 + R, 1 + G, 1 + B",
         [](const Image& i, const FilterValues& v) { return f::adjust(i, v.numbers[0], v.numbers[1], v.numbers[2]); }},
        gaussian("gaussian", "Gaussian blur of SIZE x SIZE, variance SIGMA2, in two passes",
                 f::imageByApplyingGaussianBlurOfSize),
        gaussian("gaussian-one-pass", "the same Gaussian blur in one pass",
                 f::imageByApplyingOnePassGaussianBlurOfSize),
        {"gaussian3x3", {}, "3 x 3 Gaussian blur", plain(f::imageByApplyingGaussianBlur3x3)},
        {"gaussian5x5", {}, "5 x 5 Gaussian blur", plain(f::imageByApplyingGaussianBlur5x5)},
        {"box3x3", {}, "3 x 3 box blur", plain(f::imageByApplyingBoxBlur3x3)},
        {"sharpen3x3", {}, "3 x 3 sharpening", plain(f::imageByApplyingSharpen3x3)},
        {"emboss", {}, "3 x 3 emboss", plain(f::imageByApplyingEmboss3x3)},
        {"motion-blur", {}, "5 x 5 diagonal motion blur", plain(f::imageByApplyingDiagonalMotionBlur5x5)},
        {"sharpen", {}, "5 x 5 sharpening that also moves the picture down a pixel", plain(f::sharpen)},
        {"matrix",
         {kernel()},
         "convolution of the colours with KERNEL, borders black",
         [](const Image& i, const FilterValues& v) {
             // v.kernel.front() always exists here, because kernelRows only accepts an odd, and so
             // non-zero, number of rows.
             const auto weights = flattened(v.kernel);
             return f::imageByApplyingMatrix(i, weights, f::MatrixSize::RowsByColumns,
                                             static_cast<int>(v.kernel.size()),
                                             static_cast<int>(v.kernel.front().size()), true);
         }},
        {"convolve",
         {kernel()},
         "the same in double precision, edges from the pixels inside",
         [](const Image& i, const FilterValues& v) { return f::applyConvolve(i, v.kernel); }},
        {"overlay", {photo()}, "OTHER laid on with the overlay blend", withOther(f::overlay)},
        {"mask", {photo()}, "alpha taken from OTHER's red", withOther(f::mask)},
        {"merge", {photo()}, "OTHER laid over the photo as far as its alpha says", withOther(f::merge)},
    };
    return catalogue;
}

const FilterEntry* findFilter(std::string_view name) {
    const auto& all = filterCatalogue();
    // Exact, case-sensitive name match with a linear search. The returned pointer stays valid
    // because it points into the static table.
    const auto it = std::ranges::find_if(all, [name](const FilterEntry& e) { return name == e.name; });
    return it == all.end() ? nullptr : &*it;
}

std::optional<std::string> parseArgument(const FilterArgument& argument, std::string_view text, FilterValues& values) {
    // The offending text in quotes, used in both error messages.
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (argument.kind == ArgumentKind::Kernel) {
        auto rows = kernelRows(text);
        if (!rows)
            return std::string(argument.name) + " must be rows of numbers separated by ';', all of one odd " +
                   "length, in an odd number up to 99 (\"0 -1 0; -1 5 -1; 0 -1 0\"), not " + quoted;
        values.kernel = std::move(*rows);
        return std::nullopt;
    }
    const auto value = number(text);
    const bool whole = argument.kind == ArgumentKind::Whole;
    // Example for SIZE "4": it parses, 4 == trunc(4), and 1 <= 4 <= 99, but fmod(4, 2) is 0, so
    // the message reads "SIZE must be an odd whole number from 1 to 99, not "4"". For noise, "1"
    // fails because mostExcluded makes the test 1 < 1.
    const bool inDomain = value && (!whole || *value == std::trunc(*value)) && *value >= argument.least &&
                          (argument.mostExcluded ? *value < argument.most : *value <= argument.most) &&
                          (!argument.odd || std::fmod(*value, 2) != 0);
    if (!inDomain) return std::string(argument.name) + " must be " + argument.domain + ", not " + quoted;
    // The value is appended, so its index in numbers equals its position among the numeric
    // arguments parsed so far.
    values.numbers.push_back(*value);
    return std::nullopt;
}

}  // namespace mugzap
