#pragma once
// The loader shown over the whole application while a promoted app's store
// page is on its way: a dimmed veil and a star whose colour keeps cycling,
// fading in and out, with an error mark when the way failed.

#include <functional>
#include <memory>

#include "platform/views/view.h"

namespace mugzap {

class VLQImageLoaderLayer : public View {
public:
    inline static constexpr double kColorCycle = 1.2;
    static std::shared_ptr<VLQImageLoaderLayer> make(const Rect& frame);
    using View::View;

    void startAnimating(double now);
    void stopAnimating() { animating_ = false; }
    void showError() { error_ = true; }
    bool isAnimatingContinuously() const override { return animating_; }
    // The star's fill at time now: the colour cycle and the fade step.
    Color fillColorAt(double now) const;

protected:
    void drawContent(BitmapContext& context) const override;

private:
    bool animating_ = false;
    bool error_ = false;
    double startedAt_ = 0;
};

class VLQScreenLoader {
public:
    // overlay: the view over the whole application the loader goes into.
    explicit VLQScreenLoader(std::function<std::shared_ptr<View>()> overlay) : overlay_(std::move(overlay)) {}
    void show();
    void hide();
    bool isShown() const { return view_ && view_->superview(); }
    const std::shared_ptr<VLQImageLoaderLayer>& loaderLayer() const { return layer_; }

private:
    std::function<std::shared_ptr<View>()> overlay_;
    std::shared_ptr<View> view_;
    std::shared_ptr<VLQImageLoaderLayer> layer_;
};

}  // namespace mugzap
