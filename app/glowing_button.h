#pragma once
// The small image button with a pulsing glow that invites the user to the
// sister app: it shows its still image, fades to the glow image and back
// once every two seconds, and shows a third image while pressed.

#include <functional>
#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/image_view.h"

namespace mugzap {

class Animator;
class ScheduledTimer;
class TimerSource;

class GlowingButton : public View {
public:
    static constexpr double kGlowPeriod = 2.0;
    static constexpr double kGlowFadeDuration = 1.0;

    // A button at (0, 0) with the image's size, showing the image.
    static std::shared_ptr<GlowingButton> initWithImage(Image image, TimerSource& timers, Animator& animator);
    GlowingButton(Image image, TimerSource& timers, Animator& animator);
    ~GlowingButton() override;

    const Image& image() const { return image_; }
    const Image& glowImage() const { return glowImage_; }
    void setGlowImage(Image image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(Image image) { highlightedImage_ = std::move(image); }
    const std::shared_ptr<ScheduledTimer>& timer() const { return timer_; }

    // Touch-up-inside: a tap on the button.
    void setAction(std::function<void()> action) { action_ = std::move(action); }

    void startAnimating();
    void stopAnimating();
    // One glow: fade to the glow image over a second and back over the next.
    void animate();
    void setHighlighted(bool highlighted);
    // A pointer rests on it (or left it): the face shows lighter unless it is pressed.
    void setHovered(bool hovered);

    // What the button shows now (its contents) and the glow layer above it.
    const Image& contents() const { return face_->image(); }
    const ImageView& glowLayer() const { return *glow_; }

private:
    void removeAllAnimations();
    const Image& hoverImage();

    TimerSource& timers_;
    Animator& animator_;
    Image image_, glowImage_, highlightedImage_, hoverImage_;
    bool highlighted_ = false, hovered_ = false;
    std::shared_ptr<ImageView> face_, glow_;
    std::shared_ptr<ScheduledTimer> timer_;
    std::function<void()> action_;
    unsigned animationRun_ = 0;  // a glow's second half belongs to the run that started it
};

}  // namespace mugzap
