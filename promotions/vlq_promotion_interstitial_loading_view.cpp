/*
 * Draws a spinning star loader. make cuts the gradient through the star mask once, and
 * startAnimating records the start time. drawContent rotates the star and its overlay by the angle
 * that rotationAt derives from the clock.
 */
#include "promotions/vlq_promotion_interstitial_loading_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/image_mask.h"
#include "platform/graphics/upright_bitmap.h"
#include "platform/runtime/main_queue.h"
#include "promotions/vlq_promotion_view_services.h"

namespace mugzap {

std::shared_ptr<VLQPromotionInterstitialLoadingView> VLQPromotionInterstitialLoadingView::make(const Rect& frame) {
    auto view = std::make_shared<VLQPromotionInterstitialLoadingView>(frame);
    // The mask is white where the star is: its grey is the gradient's coverage.
    const Image gradient = vlqPromotionImage("promotion_interstitial_loader_gradient");
    const Image mask = vlqPromotionImage("promotion_interstitial_loader_star_mask");
    // If either image is missing, star_ stays null and only the overlay is drawn.
    if (!gradient.isNull() && !mask.isNull())
        view->star_ = Image(applyMask(gradient.bitmap(), mask.bitmap(), MaskKind::AlphaMask), gradient.scale());
    view->overlay_ = vlqPromotionImage("promotion_interstitial_loader_star_overlay");
    view->setUserInteractionEnabled(false);
    return view;
}

void VLQPromotionInterstitialLoadingView::startAnimating(double now) {
    animating_ = true;
    startedAt_ = now;
}

float VLQPromotionInterstitialLoadingView::rotationAt(double now) const {
    if (!animating_) return 0;
    // Started at 10.0 with now at 12.0: 2.0 / 1.6 = 1.25 turns, fmod keeps 0.25, giving π/2
    // radians. A clock earlier than the start gives 0.
    const double turns = std::fmod(std::max(0.0, now - startedAt_) / kTurnSeconds, 1.0);
    return static_cast<float>(turns * 2 * std::numbers::pi);
}

void VLQPromotionInterstitialLoadingView::drawContent(BitmapContext& context) const {
    const Rect b = bounds();
    // The star shrinks to fit a smaller view, and an empty view draws nothing.
    const float side = std::min({kStarSide, b.width(), b.height()});
    if (side <= 0) return;
    // The star turns about its centre; drawn from the clock, any frame shows the right turn.
    context.saveGState();
    context.translateCTM(b.midX(), b.midY());
    context.rotateCTM(rotationAt(MainQueue::now()));
    const Rect star(-side / 2, -side / 2, side, side);
    context.setInterpolationQuality(InterpolationQuality::High);
    if (!star_.isNull()) drawImageUpright(context, star_, star);
    if (!overlay_.isNull()) drawImageUpright(context, overlay_, star);
    // Restoring undoes the translation and rotation before any later drawing.
    context.restoreGState();
}

}  // namespace mugzap
