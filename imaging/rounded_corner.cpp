/*
 * roundedCornerImage builds a rounded, inset rectangle with addRoundedRectToPath, clips the
 * context to it and draws the image, so only the inside of that path receives pixels.
 */
#include "imaging/rounded_corner.h"

#include "imaging/alpha.h"

namespace mugzap::imaging {

void addRoundedRectToPath(const Rect& rect, BitmapContext& context, float ovalWidth, float ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    // Saving and restoring the state keeps the translate and scale below from outliving the call.
    context.saveGState();
    context.translateCTM(rect.minX(), rect.minY());
    // In the scaled space one unit is one corner radius, so each arc of radius 1 becomes ovalWidth
    // by ovalHeight. For example, a 100×60 rect with ovals of 10 gives fw 10 and fh 6.
    context.scaleCTM(ovalWidth, ovalHeight);
    const float fw = rect.width() / ovalWidth, fh = rect.height() / ovalHeight;
    context.moveToPoint(fw, fh / 2);
    context.addArcToPoint(fw, fh, fw / 2, fh, 1);
    context.addArcToPoint(0, fh, 0, fh / 2, 1);
    context.addArcToPoint(0, 0, fw / 2, 0, 1);
    context.addArcToPoint(fw, 0, fw, fh / 2, 1);
    context.closePath();
    context.restoreGState();
}

Image roundedCornerImage(const Image& image, unsigned cornerSize, unsigned borderSize) {
    // Working on a copy with alpha lets the clipped-out area hold transparency. A null copy stops
    // here.
    const Image withAlpha = imageWithAlpha(image);
    if (withAlpha.isNull()) return {};
    const Size size = withAlpha.size();
    const float b = static_cast<float>(borderSize), c = static_cast<float>(cornerSize);
    BitmapContext context = BitmapContext::bitmapContext(static_cast<int>(size.width), static_cast<int>(size.height),
                                                         withAlpha.bitmap().alphaInfo());
    context.beginPath();
    // The clip rect is inset by the border on every side. For example, 120×120 with border 4 clips
    // to 112×112 at (4,4).
    addRoundedRectToPath(Rect(b, b, size.width - 2 * b, size.height - 2 * b), context, c, c);
    context.closePath();
    context.clip();
    context.drawImage(Rect({0, 0}, size), withAlpha.bitmap());
    return context.makeImage();
}

}  // namespace mugzap::imaging
