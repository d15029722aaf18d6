/*
 * renderingContext makes a premultiplied RGBA bitmap context and flips it so y runs down from
 * size.height at the top. imageWithView renders the view into that context and returns its image,
 * or a null image when a side is under a pixel.
 */
#include "imaging/view_rendering.h"

namespace mugzap::imaging {

std::optional<BitmapContext> renderingContext(Size size) {
    const int w = size.width > 0 ? static_cast<int>(size.width) : 0;
    const int h = size.height > 0 ? static_cast<int>(size.height) : 0;
    if (w == 0 || h == 0) return std::nullopt;
    BitmapContext context = BitmapContext::bitmapContext(w, h, AlphaInfo::PremultipliedLast);
    context.translateCTM(0, size.height);
    context.scaleCTM(1, -1);
    return context;
}

Image imageWithView(const View& view) {
    auto context = renderingContext(view.bounds().size);
    if (!context) return {};
    view.renderInContext(*context);
    return context->makeImage();
}

}  // namespace mugzap::imaging
