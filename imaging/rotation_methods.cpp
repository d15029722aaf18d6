/*
 * Each operation either draws the stored bitmap into a new bitmap context under a transform built
 * for that operation, or cuts or masks the bitmap directly, and wraps the result in a new image.
 * scaleAndRotateImage builds its orientation transform T before its canvas transform and then
 * applies both to one drawing of the whole bitmap. crop relies on applyEvenSizeRule before
 * cutting. resizeImage and flipImage both draw through drawImageUpright.
 */
#include "imaging/rotation_methods.h"

#include <cstdint>

#include "platform/runtime/console.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging {

// The whole part is found by truncating toward zero, so 101.5 becomes 100.5, 100.7 stays as it is,
// and 7.0 becomes 6.0.
Size applyEvenSizeRule(Size size) {
    auto even = [](float v) { return static_cast<std::int64_t>(v) % 2 != 0 ? v - 1.0f : v; };
    return {even(size.width), even(size.height)};
}

Image scaleAndRotateImage(const Image& image, int maxResolution) {
    const Bitmap& bitmap = image.bitmap();
    const float W = static_cast<float>(bitmap.width()), H = static_cast<float>(bitmap.height());
    const float M = static_cast<float>(maxResolution);

    // T maps the stored W×H bitmap into the upright picture. For the four left and right forms
    // that picture is H wide and W tall, which swapped records.
    AffineTransform T;
    bool swapped = false;
    switch (image.orientation()) {
        case ImageOrientation::Up: break;
        case ImageOrientation::Down: T = AffineTransform::makeTranslation(W, H).rotated(kPi); break;
        case ImageOrientation::Left:
            T = AffineTransform::makeTranslation(0, W).rotated(kThreeHalvesPi);
            swapped = true;
            break;
        case ImageOrientation::Right:
            T = AffineTransform::makeTranslation(H, 0).rotated(kHalfPi);
            swapped = true;
            break;
        case ImageOrientation::UpMirrored: T = AffineTransform::makeTranslation(W, 0).scaled(-1, 1); break;
        case ImageOrientation::DownMirrored: T = AffineTransform::makeTranslation(0, H).scaled(1, -1); break;
        case ImageOrientation::LeftMirrored:
            T = AffineTransform::makeTranslation(H, W).scaled(-1, 1).rotated(kThreeHalvesPi);
            swapped = true;
            break;
        case ImageOrientation::RightMirrored:
            T = AffineTransform::makeScale(-1, 1).rotated(kHalfPi);
            swapped = true;
            break;
        default: throw InternalInconsistencyException("Invalid image orientation");
    }
    // The orientation is checked before this empty test, so an invalid orientation throws even for
    // an image without pixels.
    if (bitmap.isEmpty()) return {};

    Size target{W, H};
    // Scaling happens only when a side exceeds M: the longer side becomes M and the other keeps
    // the ratio. For example, 4000×3000 with M 1000 gives r 1.33, target 1000×750 and s 0.25, and
    // 3000×4000 gives 750×1000 with the same s.
    if (W > M || H > M) {
        const float r = W / H;
        target = r > 1 ? Size{M, M / r} : Size{M * r, M};
    }
    // s comes from the unswapped width, so it stays the scale of the stored bitmap whatever the
    // orientation.
    const float s = target.width / W;
    // Only the canvas is turned here: 1000×750 becomes 750×1000 for a left or right photo.
    if (swapped) target = {target.height, target.width};

    BitmapContext context = BitmapContext::imageContext(target);
    const ImageOrientation o = image.orientation();
    if (o == ImageOrientation::Left || o == ImageOrientation::Right) {
        context.scaleCTM(-s, s);
        context.translateCTM(-H, 0);
    } else {
        // The mirrored left and right forms land on a canvas W (not H) tall
        // before scaling; lifting by H would leave them off the canvas.
        context.scaleCTM(s, -s);
        context.translateCTM(0, swapped ? -W : -H);
    }
    context.concatCTM(T);
    context.drawImage(Rect(0, 0, W, H), bitmap);
    Image result = context.makeImage();
    // The size of every result is written to the console.
    consoleLog("IMG SIZE: %f %f", static_cast<double>(result.size().width), static_cast<double>(result.size().height));
    return result;
}

// An empty bitmap from applyMask gives a null image rather than an image with no pixels.
Image maskImage(const Image& image, const Image& mask) {
    Bitmap masked = applyMask(image.bitmap(), mask.bitmap(), MaskKind::ImageMask);
    if (masked.isEmpty()) return {};
    return Image(std::move(masked));
}

// Shifting by the width and then scaling x by −1 sends x to width − x, so column 0 lands at the
// right edge. A side of zero or less gives a null image.
Image flipImage(const Image& image) {
    const Size size = image.size();
    if (size.width <= 0 || size.height <= 0) return {};
    BitmapContext context = BitmapContext::imageContext(size);
    context.translateCTM(size.width, 0);
    context.scaleCTM(-1, 1);
    drawImageUpright(context, image, Rect({0, 0}, size));
    return context.makeImage();
}

// A null image, a bitmap without pixels, or a side of zero or less gives a null result before any
// context is made.
Image resizeImage(const Image& image, Size size) {
    if (image.isNull() || image.bitmap().isEmpty() || size.width <= 0 || size.height <= 0) return {};
    BitmapContext context = BitmapContext::imageContext(size);
    drawImageUpright(context, image, Rect({0, 0}, size));
    return context.makeImage();
}

Image crop(const Image& image, const Rect& rect) {
    // Only the size is evened before the cut; the origin stays put. For example, 51×40 at (10,10)
    // cuts 50×40 at (10,10).
    Bitmap cut = bitmapInRect(image.bitmap(), Rect(rect.origin, applyEvenSizeRule(rect.size)));
    if (cut.isEmpty()) return {};
    return Image(std::move(cut));
}

Image imageRotatedByRadians(const Image& image, float angle) {
    const Size size = image.size();
    if (image.isNull() || image.bitmap().isEmpty() || size.width <= 0 || size.height <= 0) return {};
    // The canvas is the bounding box of the turned image. For example, 100×50 needs about 50×100
    // for a quarter turn and about 106×106 for an eighth of a turn.
    const Size turned = AffineTransform::makeRotation(angle).apply(Rect({0, 0}, size)).size;
    BitmapContext context = BitmapContext::imageContext(turned);
    // The origin moves to the canvas centre, then the turn and then the y flip are applied. The
    // bitmap is drawn centred on that origin, so it stays centred whatever the angle.
    context.translateCTM(turned.width / 2, turned.height / 2);
    context.rotateCTM(angle);
    context.scaleCTM(1, -1);
    context.drawImage(Rect(-size.width / 2, -size.height / 2, size.width, size.height), image.bitmap());
    return context.makeImage();
}

}  // namespace mugzap::imaging
