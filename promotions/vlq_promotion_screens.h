#pragma once
// The promotion manager's presenter on the scene graph: makes the grid's and
// the interstitial's screens for it, and shows the screen loader over the
// whole window while a store page is on its way.

#include <memory>

#include "promotions/vlq_promotion_view_services.h"
#include "promotions/vlq_screen_loader.h"
#include "sdk/promotions/vlq_promotion_presenter.h"

namespace mugzap {

class VLQPromotionScreens : public VLQPromotionPresenter {
public:
    // The navigator of services presents the modal screens and holds the loader,
    // unless a host brings its own.
    explicit VLQPromotionScreens(VLQPromotionViewServices services);

    std::shared_ptr<VLQPromotionController> makeController(const std::shared_ptr<VLQPromotionApp>& promotion,
                                                           const VLQPromotionHost& host, bool pullable,
                                                           Size pullHandleSize,
                                                           VLQPromotionControllerDelegate& delegate) override;
    void showScreenLoader() override { loader_.show(); }
    void hideScreenLoader() override { loader_.hide(); }
    const VLQScreenLoader& screenLoader() const { return loader_; }

private:
    VLQPromotionViewServices services_;
    VLQScreenLoader loader_;
};

}  // namespace mugzap
