#include "imaging/filters/noise.h"

#include <cmath>
#include <numbers>
#include <random>

#include "imaging/filters/pixel_bytes.h"

namespace mugzap::imaging::filters {

Image noise(const Image& image, double amount, std::uint32_t seed) {
    Bitmap copy = straightCopy(image);
    if (copy.isEmpty()) return {};
    // One generator in pixel order, on one thread, so a seed always gives the same picture.
    std::mt19937 random(seed);
    const double radius = std::sqrt(-2 * std::log(1 - amount));
    forEachPixel(copy.words(), [&](PixelBytes& p) {
        for (std::uint8_t& c : p.c) {
            const double theta = static_cast<double>(random() % 1000000) / 1000000 * 2 * std::numbers::pi;
            const double v =
                c + radius * std::cos(theta) * 4 * std::sqrt(static_cast<double>(c)) + radius * std::sin(theta) * 20;
            // Not a number (an amount outside 0 ... 1) counts as below 0.
            c = !(v > 0) ? 0 : v >= 255 ? 255 : static_cast<std::uint8_t>(v + 0.5);
        }
    });
    return imageFromStraight(std::move(copy));
}

Image noise(const Image& image, double amount) { return noise(image, amount, std::random_device{}()); }

}  // namespace mugzap::imaging::filters
