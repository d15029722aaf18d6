#pragma once
// Random noise added to the colours, stronger in the brighter channels.

#include <cstdint>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// amount runs from 0 (none) toward 1; 1 and above are outside the filter's domain.
// The seed fixes the random numbers, for results that can be compared.
Image noise(const Image& image, double amount, std::uint32_t seed);
// Seeded from the system's random source.
Image noise(const Image& image, double amount);

}  // namespace mugzap::imaging::filters
