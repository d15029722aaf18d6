/*
 * Draws a wheel of twelve spokes around the centre of the bounds, with one bright lead spoke and
 * fainter spokes trailing behind it. startAnimating and stopAnimating only set a flag and the
 * visibility. The lead spoke's position is derived from the main queue's clock on each draw, so no
 * timer or step counter is stored; the wheel turns only as often as it is redrawn.
 */
#include "platform/views/activity_indicator_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/main_queue.h"

namespace mugzap {

namespace {
constexpr int kSpokes = 12;
constexpr double kTurnSeconds = 1.0;
}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::make(const Rect& frame, ActivityIndicatorStyle style) {
    return std::make_shared<ActivityIndicatorView>(frame, style);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawContent(BitmapContext& context) const {
    // The wheel sits in the middle of the bounds.
    const float side = style_ == ActivityIndicatorStyle::WhiteLarge ? 37.0f : 20.0f;
    // For a 30×30 view: WhiteLarge gives min(30, 30, 37)/2 = 15, while the other styles give 20/2
    // = 10. Empty bounds draw nothing.
    const float radius = std::min({bounds().width(), bounds().height(), side}) / 2;
    if (radius <= 0) return;
    const Color ink = style_ == ActivityIndicatorStyle::Gray ? Color{0.25f, 0.25f, 0.25f, 1} : Color{1, 1, 1, 1};
    // The brightest spoke steps round once a turn, drawn from the clock so any frame shows the right step.
    const int lead =
        animating_ ? static_cast<int>(std::fmod(MainQueue::now(), kTurnSeconds) / kTurnSeconds * kSpokes) : 0;
    context.saveGState();
    context.translateCTM(bounds().midX(), bounds().midY());
    context.setLineWidth(radius * 0.2f);
    for (int i = 0; i < kSpokes; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / kSpokes;
        // Steps since the lead passed this spoke. With lead 3, spoke 3 has age 0 (alpha 1) and
        // spoke 4 has age 11 (alpha about 0.36).
        const int age = (lead - i + kSpokes) % kSpokes;
        Color spoke = ink;
        spoke.alpha = 1.0f - 0.7f * static_cast<float>(age) / kSpokes;
        context.setStrokeColor(spoke);
        context.beginPath();
        // Each spoke runs from 45% of the radius out to the rim.
        context.moveToPoint(std::cos(angle) * radius * 0.45f, std::sin(angle) * radius * 0.45f);
        context.addLineToPoint(std::cos(angle) * radius, std::sin(angle) * radius);
        context.strokePath();
    }
    context.restoreGState();
}

}  // namespace mugzap
