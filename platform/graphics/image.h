#pragma once
// The platform image: an immutable bitmap shared between images, plus the
// size in points, scale and orientation that say how to show it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap {

// Numbered as the photo code has always numbered them.
enum class ImageOrientation : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

// True for the orientations whose displayed width is the bitmap's height.
bool isTransposed(ImageOrientation orientation);

// What the fourth component of a bitmap means (numbered as the drawing code
// numbers it). Pixels are always stored with four components; this says
// whether the alpha one carries information.
enum class AlphaInfo : int {
    None = 0,
    PremultipliedLast = 1,
    PremultipliedFirst = 2,
    Last = 3,
    First = 4,
    NoneSkipLast = 5,
    NoneSkipFirst = 6,
    Only = 7,
};

// One pixel as 8-bit components, premultiplied by alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A premultiplied 8-bit RGBA raster. Each pixel is one 32-bit word holding
// alpha, red, green and blue from the high byte down, the layout cairo's
// ARGB32 surfaces use, so drawing never converts pixels.
class Bitmap {
public:
    Bitmap() = default;
    // Transparent black pixels.
    Bitmap(int width, int height, AlphaInfo alphaInfo = AlphaInfo::PremultipliedLast);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    AlphaInfo alphaInfo() const { return alphaInfo_; }
    void setAlphaInfo(AlphaInfo info) { alphaInfo_ = info; }
    int bytesPerRow() const { return width_ * 4; }

    std::span<std::uint32_t> words() { return words_; }
    std::span<const std::uint32_t> words() const { return words_; }
    std::uint32_t* row(int y) { return words_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::uint32_t* row(int y) const {
        return words_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    Rgba pixel(int x, int y) const { return unpackPixel(row(y)[x]); }
    void setPixel(int x, int y, Rgba p) { row(y)[x] = packPixel(p); }

    static constexpr std::uint32_t packPixel(Rgba p) {
        return (std::uint32_t{p.a} << 24) | (std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b;
    }
    static constexpr Rgba unpackPixel(std::uint32_t w) {
        return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
                static_cast<std::uint8_t>(w >> 24)};
    }

private:
    int width_ = 0;
    int height_ = 0;
    AlphaInfo alphaInfo_ = AlphaInfo::PremultipliedLast;
    std::vector<std::uint32_t> words_;
};

// The pixels of bitmap inside rect (pixels, origin top-left), the rectangle
// first rounded out to whole pixels and clipped to the bitmap.
Bitmap bitmapInRect(const Bitmap& bitmap, const Rect& rect);

// An image never changes; operations make new ones. Several images may share
// one bitmap (for example the same pixels shown with another orientation).
class Image {
public:
    Image() = default;
    explicit Image(Bitmap bitmap, float scale = 1, ImageOrientation orientation = ImageOrientation::Up);
    Image(std::shared_ptr<const Bitmap> bitmap, float scale, ImageOrientation orientation);

    // Null images (no bitmap) stand for "no image": their sizes are zero.
    bool isNull() const { return !bitmap_; }
    explicit operator bool() const { return !isNull(); }

    // The bitmap as stored, before the orientation is applied.
    const Bitmap& bitmap() const;
    const std::shared_ptr<const Bitmap>& sharedBitmap() const { return bitmap_; }
    int pixelWidth() const { return bitmap_ ? bitmap_->width() : 0; }
    int pixelHeight() const { return bitmap_ ? bitmap_->height() : 0; }

    // The displayed size in points: oriented, divided by the scale.
    Size size() const;
    float scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }

    Image withOrientation(ImageOrientation orientation) const { return Image(bitmap_, scale_, orientation); }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    float scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
};

}  // namespace mugzap
