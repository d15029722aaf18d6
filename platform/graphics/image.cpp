/*
 * Implements the orientation test, the bitmap constructor and cropping, and Image's accessors. An
 * Image holds its pixels through a shared pointer to a const Bitmap, so images made from one
 * another share pixels without copying them.
 */
#include "platform/graphics/image.h"

#include <algorithm>

namespace mugzap {

bool isTransposed(ImageOrientation o) {
    switch (o) {
        case ImageOrientation::Left:
        case ImageOrientation::Right:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored: return true;
        default: return false;
    }
}

// A non-positive side makes both sides zero, so a bitmap is either fully sized or empty with no
// words; the words start at zero, which is transparent black.
Bitmap::Bitmap(int width, int height, AlphaInfo alphaInfo)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      alphaInfo_(alphaInfo),
      words_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u) {}

Bitmap bitmapInRect(const Bitmap& bitmap, const Rect& rect) {
    const Rect whole(0, 0, static_cast<float>(bitmap.width()), static_cast<float>(bitmap.height()));
    // The rectangle is rounded out first and then clipped; for example, (-2.5, 1.2, 5, 3) on a 10
    // × 10 bitmap becomes (-3, 1, 6, 4) and then (0, 1, 3, 4).
    const Rect r = rectIntersection(rectIntegral(rect), whole);
    if (r.isEmpty()) return {};
    const int x = static_cast<int>(r.minX()), y = static_cast<int>(r.minY());
    Bitmap out(static_cast<int>(r.width()), static_cast<int>(r.height()), bitmap.alphaInfo());
    for (int row = 0; row < out.height(); ++row) std::copy_n(bitmap.row(y + row) + x, out.width(), out.row(row));
    return out;
}

Image::Image(Bitmap bitmap, float scale, ImageOrientation orientation)
    : bitmap_(std::make_shared<const Bitmap>(std::move(bitmap))), scale_(scale), orientation_(orientation) {}

Image::Image(std::shared_ptr<const Bitmap> bitmap, float scale, ImageOrientation orientation)
    : bitmap_(std::move(bitmap)), scale_(scale), orientation_(orientation) {}

const Bitmap& Image::bitmap() const {
    // A shared static empty bitmap lets a null image still return a reference.
    static const Bitmap empty;
    return bitmap_ ? *bitmap_ : empty;
}

Size Image::size() const {
    // A non-positive scale gives a zero size instead of dividing by it.
    if (!bitmap_ || scale_ <= 0) return {};
    float w = static_cast<float>(bitmap_->width()) / scale_;
    float h = static_cast<float>(bitmap_->height()) / scale_;
    // For example, 400 × 300 pixels at scale 2 oriented Left give 150 × 200 points.
    return isTransposed(orientation_) ? Size{h, w} : Size{w, h};
}

}  // namespace mugzap
