#include "editor/zara_cutouts.h"

#include <optional>

#include "imaging/rotation_methods.h"
#include "imaging/view_rendering.h"
#include "platform/graphics/context.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap::editor {

namespace {

const Color kWhite{1, 1, 1, 1};

// The face rectangle showing the image stretched over it, turned by angle about
// its centre, each on the background where one is given, and clipped to the
// rectangle: what a view of the rectangle holding such a turned image view shows.
Image renderTurned(Size size, float angle, const Image& image, std::optional<Color> background) {
    auto made = imaging::renderingContext(size);
    if (!made) return {};
    BitmapContext& context = *made;
    const Rect bounds({0, 0}, size);
    auto fillAndClip = [&] {
        if (background) {
            context.setFillColor(*background);
            context.fillRect(bounds);
        }
        context.beginPath();
        context.addRect(bounds);
        context.clip();
    };
    fillAndClip();
    context.concatCTM(AffineTransform::makeTranslation(-size.width / 2, -size.height / 2)
                          .concat(AffineTransform::makeRotation(angle))
                          .concat(AffineTransform::makeTranslation(size.width / 2, size.height / 2)));
    fillAndClip();
    drawImageUpright(context, image, bounds);
    return context.makeImage();
}

}  // namespace

ZaraCutouts makeZaraCutouts(const Image& photo, const Rect& rect, float angle, const Image& mask) {
    // The oval turned like the face, white around it: dark keeps, white removes.
    const Image maskRendering = renderTurned(rect.size, -angle, mask, kWhite);
    ZaraCutouts cutouts;
    cutouts.cutout = imaging::maskImage(imaging::crop(photo, rect), maskRendering);
    cutouts.upright = renderTurned(rect.size, angle, cutouts.cutout, std::nullopt);
    return cutouts;
}

}  // namespace mugzap::editor
