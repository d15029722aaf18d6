/*
 * Resizes, crops and makes thumbnails of Images. High-quality reductions filter the stored pixels
 * with reducedBitmap and then turn them upright. Any other resize draws the bitmap into a context
 * through a transform that undoes the image's orientation. resizedImageWithContentMode chooses one
 * scale factor from the bounds, and thumbnailImage fills a square, crops its centre, and then adds
 * a border and rounded corners.
 */
#include "imaging/resize.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "imaging/alpha.h"
#include "imaging/filters/resample.h"
#include "imaging/filters/row_bands.h"
#include "imaging/rounded_corner.h"
#include "platform/graphics/upright_bitmap.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging {

Image croppedImage(const Image& image, const Rect& bounds) {
    Bitmap cut = bitmapInRect(image.bitmap(), bounds);
    // A crop that leaves no pixels gives a null image.
    if (cut.isEmpty()) return {};
    return Image(std::move(cut));
}

namespace {

// A high-quality resize that shrinks the picture, done by our own separable
// filter and then turned upright pixel for pixel; nothing when the resize is not
// a reduction. Cairo's best filter is slow at any reduction: even a mild one (a
// JPEG decoded at 3/8 and brought to 1024 px) took most of a photo's fit.
std::optional<Image> reducedUpright(const Image& image, Size newSize, InterpolationQuality quality) {
    if (quality != InterpolationQuality::High || image.isNull() || image.bitmap().isEmpty()) return std::nullopt;
    const Rect rect = rectIntegral(Rect({0, 0}, newSize));
    // The stored bitmap is not yet turned upright, so for quarter-turn orientations the target's
    // sides swap. Example: a Left image stored at 4000 × 3000 and asked for 300 × 400 is reduced
    // to 400 × 300.
    const bool transposed = isTransposed(image.orientation());
    const int width = static_cast<int>(transposed ? rect.height() : rect.width());
    const int height = static_cast<int>(transposed ? rect.width() : rect.height());
    const Bitmap& stored = image.bitmap();
    // Growing either side, or keeping both, falls back to the drawing path; keeping just one side
    // still counts as a reduction.
    if (width < 1 || height < 1 || width > stored.width() || height > stored.height() ||
        (width == stored.width() && height == stored.height()))
        return std::nullopt;
    const long pixels = static_cast<long>(stored.width()) * stored.height();
    // The reduced pixels keep the original orientation, so uprightBitmap can rotate them, and the
    // result is then marked Up.
    const Image reduced(filters::reducedBitmap(stored, width, height, filters::threadsFor(pixels)), 1,
                        image.orientation());
    return Image(uprightBitmap(reduced), 1, ImageOrientation::Up);
}

}  // namespace

Image resizedImage(const Image& image, Size newSize, InterpolationQuality quality) {
    if (auto reduced = reducedUpright(image, newSize, quality)) return *std::move(reduced);
    const bool transposed = isTransposed(image.orientation());
    // Drawing path: the transform undoes the orientation, and quarter turns draw into the
    // transposed rectangle.
    return resizedImage(image, newSize, transformForOrientation(image.orientation(), newSize), transposed, quality);
}

AffineTransform transformForOrientation(ImageOrientation orientation, Size newSize) {
    const float w = newSize.width, h = newSize.height;
    AffineTransform t;
    // First, a rotation about the canvas, translated so that the rotated picture lands back inside
    // it.
    switch (orientation) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored: t = t.translated(w, h).rotated(kPi); break;
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored: t = t.translated(w, 0).rotated(kHalfPi); break;
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored: t = t.translated(0, h).rotated(-kHalfPi); break;
        default: break;
    }
    // Mirrored orientations then flip x after the rotation, translated by the extent along that
    // axis: w for Up and Down, and h for the quarter turns, whose drawing rectangle is h wide.
    switch (orientation) {
        case ImageOrientation::UpMirrored:
        case ImageOrientation::DownMirrored: t = t.translated(w, 0).scaled(-1, 1); break;
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored: t = t.translated(h, 0).scaled(-1, 1); break;
        default: break;
    }
    return t;
}

Image resizedImage(const Image& image, Size newSize, const AffineTransform& transform, bool drawTransposed,
                   InterpolationQuality quality) {
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    const Rect rect = rectIntegral(Rect({0, 0}, newSize));
    // A size that rounds to less than one pixel on a side gives a null image.
    if (rect.width() < 1 || rect.height() < 1) return {};
    const Rect transposed(0, 0, rect.height(), rect.width());
    BitmapContext context = BitmapContext::bitmapContext(static_cast<int>(rect.width()),
                                                         static_cast<int>(rect.height()), image.bitmap().alphaInfo());
    context.concatCTM(transform);
    context.setInterpolationQuality(quality);
    context.drawImage(drawTransposed ? transposed : rect, image.bitmap());
    Image result = context.makeImage();
    return result;
}

Image resizedImageWithContentMode(const Image& image, ContentMode contentMode, Size bounds,
                                  InterpolationQuality quality) {
    const Size size = image.size();
    // Example: bounds 100 × 100 and an image 400 × 200 give 0.25 across and 0.5 down; fit takes
    // 0.25 (100 × 50) and fill takes 0.5 (200 × 100).
    const float horizontal = bounds.width / size.width, vertical = bounds.height / size.height;
    float ratio;
    switch (contentMode) {
        case ContentMode::ScaleAspectFit: ratio = std::min(horizontal, vertical); break;
        case ContentMode::ScaleAspectFill: ratio = std::max(horizontal, vertical); break;
        default:
            throw InvalidArgumentException("Unsupported content mode: " +
                                           std::to_string(static_cast<int>(contentMode)));
    }
    if (size.width <= 0 || size.height <= 0) return {};
    return resizedImage(image, {size.width * ratio, size.height * ratio}, quality);
}

Image thumbnailImage(const Image& image, int thumbnailSize, unsigned borderSize, unsigned cornerRadius,
                     InterpolationQuality quality) {
    const float t = static_cast<float>(thumbnailSize);
    const Image filled = resizedImageWithContentMode(image, ContentMode::ScaleAspectFill, {t, t}, quality);
    const Size size = filled.size();
    // Centres the square on the filled image: a 200 × 100 fill with t = 100 gives x = 50 and y =
    // 0.
    const Rect square(std::round((size.width - t) / 2), std::round((size.height - t) / 2), t, t);
    Image cropped = croppedImage(filled, square);
    // The border is added only when it is nonzero, but roundedCornerImage is always given
    // borderSize.
    if (borderSize != 0) cropped = transparentBorderImage(cropped, borderSize);
    return roundedCornerImage(cropped, cornerRadius, borderSize);
}

}  // namespace mugzap::imaging
