#pragma once
// The progress overlay as views: the mask over the screens, the dark rounded
// box with its spinner or picture and the status text, fading and scaling
// with the animator as the overlay's phases say. A host shows it in a scene
// over the screens, the size of the screens.

#include <functional>
#include <memory>
#include <string>

#include "platform/views/view.h"
#include "ui/progress_overlay.h"

namespace mugzap {

class ActivityIndicatorView;
class Animator;
class ImageView;
class Label;

class ProgressOverlayView : public View {
public:
    static std::shared_ptr<ProgressOverlayView> make(ProgressOverlay& overlay, Animator& animator);
    ProgressOverlayView(ProgressOverlay& overlay, Animator& animator);
    ~ProgressOverlayView() override;

    // The screens' size changed: the view fills them and the box is placed again.
    void setScreenSize(Size size);
    // Called after every change with whether touches to the screens below are blocked.
    void setBlockingHandler(std::function<void(bool)> handler) { blockingChanged_ = std::move(handler); }
    // How the overlay's texts measure in its font.
    static Size measureText(const std::string& text, Size maxSize);

    bool isAnimatingContinuously() const override;

protected:
    // The mask over the screens.
    void drawContent(BitmapContext& context) const override;

private:
    void changed();
    void showPhase(ProgressOverlay::Phase phase);
    void layOutBox();

    ProgressOverlay& overlay_;
    Animator& animator_;
    ProgressOverlay::Phase shownPhase_ = ProgressOverlay::Phase::Hidden;
    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<Label> status_;
    std::function<void(bool)> blockingChanged_;
};

}  // namespace mugzap
