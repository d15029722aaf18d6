/*
 * Builds a button view from two stacked image views: the face, which shows the still, hover or
 * pressed image, and a glow layer above it whose alpha the animator fades. A repeating timer calls
 * animate every kGlowPeriod. Each run fades the glow in over kGlowFadeDuration and, when that
 * completes, fades it out again, unless a later run or removeAllAnimations has increased
 * animationRun_ in the meantime. The gesture callbacks and the timer hold the button weakly.
 * startAnimating calls shared_from_this, so the button must already be owned by a shared_ptr, as
 * initWithImage makes it.
 */
#include "app/glowing_button.h"

#include "platform/runtime/timers.h"
#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

std::shared_ptr<GlowingButton> GlowingButton::initWithImage(Image image, TimerSource& timers, Animator& animator) {
    auto button = std::make_shared<GlowingButton>(std::move(image), timers, animator);
    std::weak_ptr<GlowingButton> weak = button;
    button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock(); self && self->action_) self->action_();
    }));
    // Pressed while a finger is on it.
    button->addGestureRecognizer(std::make_shared<PressGestureRecognizer>([weak](GestureRecognizer& press) {
        // Only the Began state highlights; every other state the press recognizer reports clears
        // the highlight.
        if (auto self = weak.lock()) self->setHighlighted(press.state() == GestureRecognizer::State::Began);
    }));
    // Lighter while a pointer rests on it.
    button->addGestureRecognizer(std::make_shared<HoverGestureRecognizer>([weak](GestureRecognizer& hover) {
        if (auto self = weak.lock()) self->setHovered(hover.state() == GestureRecognizer::State::Began);
    }));
    return button;
}

GlowingButton::GlowingButton(Image image, TimerSource& timers, Animator& animator)
    : View(Rect({0, 0}, image.size())), timers_(timers), animator_(animator), image_(std::move(image)) {
    face_ = ImageView::make(bounds(), image_);
    glow_ = ImageView::make(bounds());
    glow_->setAlpha(0);
    // Both layers ignore touches, so the recognizers on the button itself receive them.
    face_->setUserInteractionEnabled(false);
    glow_->setUserInteractionEnabled(false);
    addSubview(face_);
    addSubview(glow_);
}

GlowingButton::~GlowingButton() {
    if (timer_) timer_->invalidate();
}

void GlowingButton::setGlowImage(Image image) {
    glowImage_ = std::move(image);
    glow_->setImage(glowImage_);
}

void GlowingButton::startAnimating() {
    // Without a glow image there is nothing to fade, and an existing timer means a second one
    // would double the pulses.
    if (glowImage_.isNull() || timer_) return;
    // The timer holds the button only weakly: the owner stops it before letting go.
    std::weak_ptr<GlowingButton> weak = std::static_pointer_cast<GlowingButton>(shared_from_this());
    timer_ = timers_.scheduledTimer(kGlowPeriod, true, weakCallback(weak, &GlowingButton::animate));
    // Fired at once, so the first glow does not wait a whole period.
    timer_->fire();
}

void GlowingButton::stopAnimating() {
    removeAllAnimations();
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void GlowingButton::animate() {
    if (glowImage_.isNull()) return;
    const unsigned run = ++animationRun_;
    std::weak_ptr<GlowingButton> weak = std::static_pointer_cast<GlowingButton>(shared_from_this());
    animator_.animate(
        *this, kGlowFadeDuration, [this] { glow_->setAlpha(1); },
        [weak, run](bool) {
            auto self = weak.lock();
            // A stale completion is dropped, because a newer glow or removeAllAnimations has
            // changed animationRun_ since this run began.
            if (!self || self->animationRun_ != run) return;
            self->animator_.animate(*self, kGlowFadeDuration, [&] { self->glow_->setAlpha(0); });
        });
}

void GlowingButton::removeAllAnimations() {
    // Increasing the run number cancels the fade-out half of any glow still in flight.
    ++animationRun_;
    // A change of no duration ends whatever the animator was showing.
    animator_.animate(*this, 0, [this] { glow_->setAlpha(0); });
}

void GlowingButton::setHighlighted(bool highlighted) {
    // Without a highlighted image a press changes nothing: highlighted_ stays false and the face
    // is left alone.
    highlighted_ = highlighted && !highlightedImage_.isNull();
    if (highlighted) {
        if (highlightedImage_.isNull()) return;
        face_->setImage(highlightedImage_);
        stopAnimating();
    } else {
        // On release the face returns to the hover or still image, and the glow restarts.
        face_->setImage(hovered_ ? hoverImage() : image_);
        startAnimating();
    }
}

void GlowingButton::setHovered(bool hovered) {
    hovered_ = hovered;
    if (!highlighted_) face_->setImage(hovered_ ? hoverImage() : image_);
}

const Image& GlowingButton::hoverImage() {
    // The tinted copy is made once on first use and then cached.
    if (hoverImage_.isNull()) hoverImage_ = tintedImage(image_, kHoverLightening);
    return hoverImage_;
}

}  // namespace mugzap
