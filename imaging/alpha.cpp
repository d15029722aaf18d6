/*
 * Gives images an alpha channel and frames them with a transparent border. transparentBorderImage
 * takes an alpha version of the image, draws it inset by borderSize on a bitmap enlarged by twice
 * that, and masks the result with newBorderMask.
 */
#include "imaging/alpha.h"

namespace mugzap::imaging {

bool hasAlpha(const Image& image) {
    switch (image.bitmap().alphaInfo()) {
        case AlphaInfo::PremultipliedLast:
        case AlphaInfo::PremultipliedFirst:
        case AlphaInfo::Last:
        // A null image is treated as having no alpha, whatever its bitmap reports.
        case AlphaInfo::First: return !image.isNull();
        default: return false;
    }
}

Image imageWithAlpha(const Image& image) {
    if (hasAlpha(image)) return image;
    // Null or empty input gives an empty image, and transparentBorderImage then returns an empty
    // image too.
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    // Opaque pixels are already stored with full alpha: copying is drawing them exactly.
    Bitmap copy = image.bitmap();
    copy.setAlphaInfo(AlphaInfo::PremultipliedFirst);
    return Image(std::move(copy));
}

Bitmap newBorderMask(unsigned borderSize, Size size) {
    const float b = static_cast<float>(borderSize);
    BitmapContext context =
        BitmapContext::bitmapContext(static_cast<int>(size.width), static_cast<int>(size.height), AlphaInfo::None);
    context.setFillColor({0, 0, 0, 1});
    context.fillRect(Rect({0, 0}, size));
    context.setFillColor({1, 1, 1, 1});
    // The mask is black in the border and white inside; a 100×80 mask with border 2 is white over
    // (2, 2, 96, 76).
    context.fillRect(Rect(b, b, size.width - 2 * b, size.height - 2 * b));
    return context.makeImage().bitmap();
}

Image transparentBorderImage(const Image& image, unsigned borderSize) {
    const Image withAlpha = imageWithAlpha(image);
    if (withAlpha.isNull()) return {};
    const float b = static_cast<float>(borderSize);
    const Size size = withAlpha.size();
    const Size enlarged{size.width + 2 * b, size.height + 2 * b};
    BitmapContext context = BitmapContext::bitmapContext(static_cast<int>(enlarged.width),
                                                         static_cast<int>(enlarged.height), image.bitmap().alphaInfo());
    // The image lands inside the border, matching the mask's white area.
    context.drawImage(Rect(b, b, size.width, size.height), image.bitmap());
    const Bitmap drawn = context.makeImage().bitmap();
    return Image(applyMask(drawn, newBorderMask(borderSize, enlarged), MaskKind::AlphaMask));
}

}  // namespace mugzap::imaging
