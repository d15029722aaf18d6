#pragma once
// Filters that change each pixel on its own: colour, tone and alpha.
// Each returns a new upright image; colours are worked on in straight form
// (see pixel_bytes.h), bytes c0, c1, c2 being red, green and blue.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// Called once per pixel with the pixels' bytes (c0, c1, c2, alpha, four bytes
// a pixel, rows 4 × width bytes long), the pixel's byte offset and the context.
using PixelFunction = void (*)(std::uint8_t* bytes, std::size_t offset, void* context);
Image applyFilter(const Image& image, PixelFunction function, void* context);

Image greyscale(const Image& image);
Image sepia(const Image& image);
Image invert(const Image& image);
// Levels 0 counts as 1; above 255 is outside the filter's domain and leaves the colours as they are.
Image posterize(const Image& image, int levels);
Image saturate(const Image& image, double amount);
Image brightness(const Image& image, double amount);
Image gamma(const Image& image, double amount);
Image opacity(const Image& image, double amount);
Image contrast(const Image& image, double amount);
Image bias(const Image& image, double amount);
Image levels(const Image& image, int black, int mid, int white);
Image adjust(const Image& image, double r, double g, double b);

// The same filters in place on straight pixels, on the calling thread.
namespace in_place {
void greyscale(std::span<std::uint32_t> words);
void sepia(std::span<std::uint32_t> words);
void saturate(std::span<std::uint32_t> words, double amount);
// The filters that map each byte through a table of 256 values.
struct ByteTables {
    std::uint8_t c[3][256];
    std::uint8_t a[256];
};
ByteTables identityTables();
void applyTables(std::span<std::uint32_t> words, const ByteTables& tables);
ByteTables invertTables();
ByteTables posterizeTables(int levels);
ByteTables brightnessTables(double amount);
ByteTables gammaTables(double amount);
ByteTables opacityTables(double amount);
ByteTables contrastTables(double amount);
ByteTables biasTables(double amount);
ByteTables levelsTables(int black, int mid, int white);
ByteTables adjustTables(double r, double g, double b);
}  // namespace in_place

}  // namespace mugzap::imaging::filters
