/*
 * Presents promotions: it keeps the view services and builds each promotion's screen controller
 * according to the promotion's concrete type.
 */
#include "promotions/vlq_promotion_screens.h"

#include "platform/views/navigation.h"
#include "promotions/vlq_promotion_grid_view_controller.h"
#include "promotions/vlq_promotion_interstitial_view_controller.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_interstitial.h"

namespace mugzap {

VLQPromotionScreens::VLQPromotionScreens(VLQPromotionViewServices services)
    : services_(std::move(services)), loader_([navigator = services_.navigator]() -> std::shared_ptr<View> {
          return navigator ? navigator->windowOverlay() : nullptr;
      }) {}

std::shared_ptr<VLQPromotionController> VLQPromotionScreens::makeController(
    const std::shared_ptr<VLQPromotionApp>& promotion, const VLQPromotionHost& host, bool pullable, Size pullHandleSize,
    VLQPromotionControllerDelegate& delegate) {
    VLQPromotionViewServices services = services_;
    // A host's own navigator replaces the default only in this controller's copy of the services.
    if (host.navigator) services.navigator = host.navigator;
    std::shared_ptr<VLQPromotionViewController> controller;
    // A grid is tried first, then an interstitial; any other type gets a null controller and no
    // delegate. Neither is opened automatically.
    if (auto grid = std::dynamic_pointer_cast<VLQPromotionGrid>(promotion))
        controller = VLQPromotionGridViewController::make(grid, host.view, false, pullable, pullHandleSize, services);
    else if (auto interstitial = std::dynamic_pointer_cast<VLQPromotionInterstitial>(promotion))
        controller = VLQPromotionInterstitialViewController::make(interstitial, host.view, false, pullable,
                                                                  pullHandleSize, services);
    // The delegate is stored by address, so it must outlive the controller.
    if (controller) controller->setDelegate(&delegate);
    return controller;
}

}  // namespace mugzap
