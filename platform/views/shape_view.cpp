/*
 * Keeps a rectangle's fill and stroke settings and a set of keyed dash-phase animations, and draws
 * them. drawContent fills and strokes the rectangle, taking the dash offset from
 * presentedLineDashPhase at the current main-queue time, while isAnimatingContinuously tells hosts
 * whether to keep redrawing.
 */
#include "platform/views/shape_view.h"

#include <cmath>

#include "platform/runtime/main_queue.h"

namespace mugzap {

std::shared_ptr<ShapeView> ShapeView::make(const Rect& frame) { return std::make_shared<ShapeView>(frame); }

void ShapeView::addAnimation(const std::string& key, LineDashPhaseAnimation animation) {
    // The start time is stamped here, so any beganAt the caller set is overwritten; a second
    // animation under the same key replaces the first.
    animation.beganAt = MainQueue::now();
    animations_[key] = animation;
}

const LineDashPhaseAnimation* ShapeView::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : &it->second;
}

float ShapeView::presentedLineDashPhase(double now) const {
    float phase = dashPhase_;
    // Animations are visited in key order and the last one still running wins; finished or
    // not-yet-started ones leave the static phase. Example: 0 to 10 over 2 s, repeating, 5 s after
    // it began gives t = 2.5, wrapped to 0.5, so phase 5.
    for (const auto& [key, a] : animations_) {
        if (a.duration <= 0) continue;
        double t = (now - a.beganAt) / a.duration;
        if (t < 0) continue;
        if (a.repeatsForever) t -= std::floor(t);
        else if (t >= 1) continue;
        phase = a.fromValue + static_cast<float>(t) * (a.toValue - a.fromValue);
    }
    return phase;
}

bool ShapeView::isAnimatingContinuously() const {
    if (isHidden()) return false;
    const double now = MainQueue::now();
    for (const auto& [key, a] : animations_)
        if (a.repeatsForever || now < a.beganAt + a.duration) return true;
    return false;
}

void ShapeView::drawContent(BitmapContext& context) const {
    if (!path_) return;
    if (fillColor_ && fillColor_->alpha > 0) {
        context.setFillColor(*fillColor_);
        context.fillRect(*path_);
    }
    if (!strokeColor_ || strokeColor_->alpha <= 0 || lineWidth_ <= 0) return;
    context.saveGState();
    context.setStrokeColor(*strokeColor_);
    context.setLineWidth(lineWidth_);
    context.setLineJoin(lineJoin_);
    if (!dashPattern_.empty()) context.setLineDash(presentedLineDashPhase(MainQueue::now()), dashPattern_);
    context.beginPath();
    context.addRect(*path_);
    context.strokePath();
    context.restoreGState();
}

}  // namespace mugzap
