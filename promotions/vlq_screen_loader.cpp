/*
 * Draws and places the loading overlay. VLQScreenLoader builds a dimmed veil holding a 64-point
 * VLQImageLoaderLayer the first time it is shown, sizes both to the overlay on every show, and on
 * hide removes the veil but keeps it for the next show. The layer fills a five-pointed star with a
 * colour computed from the time since startAnimating, or draws it grey with a red cross once
 * showError is set; animating_ is reported through isAnimatingContinuously.
 */
#include "promotions/vlq_screen_loader.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/main_queue.h"

namespace mugzap {

namespace {
constexpr float kLoaderSide = 64;
// The colours the star runs through, in the artwork's oranges and gold.
const Color kCycle[] = {{0.99f, 0.53f, 0.13f, 1}, {1.0f, 0.8f, 0.1f, 1}, {0.94f, 0.36f, 0.1f, 1}};

Color mix(const Color& a, const Color& b, float t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

void addStar(BitmapContext& context, Point centre, float outer, float inner) {
    context.beginPath();
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Ten points alternate between the outer and inner radius, 36 degrees apart, starting at
        // minus 90 degrees.
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 5 - std::numbers::pi_v<float> / 2;
        const float x = centre.x + r * std::cos(a), y = centre.y + r * std::sin(a);
        if (i == 0) context.moveToPoint(x, y);
        else context.addLineToPoint(x, y);
    }
    context.closePath();
}
}  // namespace

std::shared_ptr<VLQImageLoaderLayer> VLQImageLoaderLayer::make(const Rect& frame) {
    return std::make_shared<VLQImageLoaderLayer>(frame);
}

void VLQImageLoaderLayer::startAnimating(double now) {
    animating_ = true;
    error_ = false;
    startedAt_ = now;
}

Color VLQImageLoaderLayer::fillColorAt(double now) const {
    // Phase runs from 0 to 3 over each 1.2-second cycle: 0.5 s in gives 1.25, a quarter of the way
    // from the second colour to the third; the max keeps a clock earlier than the start at phase
    // 0.
    const double phase = std::fmod(std::max(0.0, now - startedAt_) / kColorCycle, 1.0) * 3;
    const int from = static_cast<int>(phase) % 3;
    Color color = mix(kCycle[from], kCycle[(from + 1) % 3], static_cast<float>(phase - std::floor(phase)));
    // The fade step: the star breathes between full and two-thirds.
    color.alpha = static_cast<float>(0.83 + 0.17 * std::cos(phase * 2 * std::numbers::pi / 3));
    return color;
}

void VLQImageLoaderLayer::drawContent(BitmapContext& context) const {
    const Rect b = bounds();
    const Point centre{b.midX(), b.midY()};
    // A 64-point layer gives an outer radius of 30 and an inner one of 13.5.
    const float outer = std::min(b.size.width, b.size.height) / 2 - 2;
    addStar(context, centre, outer, outer * 0.45f);
    context.setFillColor(error_ ? Color{0.6f, 0.6f, 0.6f, 1} : fillColorAt(MainQueue::now()));
    context.fillPath();
    if (!error_) return;
    // The cross's arms reach 35% of the outer radius from the centre: 10.5 points on a 64-point
    // layer.
    const float d = outer * 0.35f;
    context.beginPath();
    context.moveToPoint(centre.x - d, centre.y - d);
    context.addLineToPoint(centre.x + d, centre.y + d);
    context.moveToPoint(centre.x + d, centre.y - d);
    context.addLineToPoint(centre.x - d, centre.y + d);
    context.setStrokeColor({0.85f, 0.15f, 0.1f, 1});
    context.setLineWidth(4);
    context.strokePath();
}

void VLQScreenLoader::show() {
    // With no overlay supplier, or a null overlay, show does nothing.
    auto overlay = overlay_ ? overlay_() : nullptr;
    if (!overlay) return;
    if (!view_) {
        view_ = View::make();
        view_->setBackgroundColor(Color{0, 0, 0, 0.45f});
        layer_ = VLQImageLoaderLayer::make({0, 0, kLoaderSide, kLoaderSide});
        view_->addSubview(layer_);
    }
    const Size size = overlay->bounds().size;
    // Sized on every show, so the veil covers the overlay even after it was resized.
    view_->setFrame(Rect({0, 0}, size));
    layer_->setFrame({(size.width - kLoaderSide) / 2, (size.height - kLoaderSide) / 2, kLoaderSide, kLoaderSide});
    // Restarting clears any error mark and starts the colour cycle again from its first colour.
    layer_->startAnimating(MainQueue::now());
    overlay->addSubview(view_);
}

void VLQScreenLoader::hide() {
    if (!view_) return;
    // view_ and layer_ are kept, so a later show reuses them.
    layer_->stopAnimating();
    view_->removeFromSuperview();
}

}  // namespace mugzap
