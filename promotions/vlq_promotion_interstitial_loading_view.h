#pragma once
// What a page of the interstitial shows while its screenshot is on its way:
// a star cut from the loader's gradient, under its outline, turning round
// and round over the placeholder until the picture has come or failed.

#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace mugzap {

class VLQPromotionInterstitialLoadingView : public View {
public:
    // One whole turn of the star takes this long.
    inline static constexpr double kTurnSeconds = 1.6;
    // The star's side, centred in the view's bounds.
    inline static constexpr float kStarSide = 60;

    static std::shared_ptr<VLQPromotionInterstitialLoadingView> make(const Rect& frame);
    using View::View;

    void startAnimating(double now);
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    bool isAnimatingContinuously() const override { return animating_ && !isHidden(); }
    // The star's turn at time now, in radians from 0 up to a whole turn (clockwise).
    float rotationAt(double now) const;

    // The gradient cut through the star mask, made once from the artwork.
    const Image& star() const { return star_; }

protected:
    void drawContent(BitmapContext& context) const override;

private:
    Image star_, overlay_;
    bool animating_ = false;
    double startedAt_ = 0;
};

}  // namespace mugzap
