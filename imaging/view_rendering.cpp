#include "imaging/view_rendering.h"

namespace mugzap::imaging {

Image imageWithView(const View& view) {
    const Size size = view.bounds().size;
    const int w = size.width > 0 ? static_cast<int>(size.width) : 0;
    const int h = size.height > 0 ? static_cast<int>(size.height) : 0;
    if (w == 0 || h == 0) return {};
    BitmapContext context = BitmapContext::bitmapContext(w, h, AlphaInfo::PremultipliedLast);
    context.translateCTM(0, size.height);
    context.scaleCTM(1, -1);
    view.renderInContext(context);
    return context.makeImage();
}

}  // namespace mugzap::imaging
