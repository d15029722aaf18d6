#pragma once
// The grid promotion's screen: a top bar that is also the drawer's handle,
// the featured app, the paged list of the other apps and a bottom bar.

#include <memory>

#include "promotions/vlq_promotion_view_controller.h"

namespace mugzap {

class ImageView;
class VLQPromotionGrid;
class VLQPromotionGridTopView;
class VLQPromotionGridFeaturedAppView;
class VLQPromotionGridAppsView;
class VLQPromotionGridBottomView;

class VLQPromotionGridViewController : public VLQPromotionViewController {
public:
    // A zero handle size takes customPullHandleSize.
    static std::shared_ptr<VLQPromotionGridViewController> make(std::shared_ptr<VLQPromotionGrid> grid,
                                                                std::weak_ptr<View> host, bool openAutomatically,
                                                                bool pullable, Size pullHandleSize,
                                                                VLQPromotionViewServices services);

    // The whole top bar but its button.
    Size customPullHandleSize() const;
    void reloadWithPromotion(const std::shared_ptr<VLQPromotionGrid>& grid) override;
    // position 0: the featured app; n: the n-th app of the list.
    void appLinkTapped(int position);

    const std::shared_ptr<VLQPromotionGridTopView>& topView() const { return top_; }
    const std::shared_ptr<VLQPromotionGridFeaturedAppView>& featuredView() const { return featured_; }
    const std::shared_ptr<VLQPromotionGridAppsView>& appsView() const { return apps_; }

protected:
    using VLQPromotionViewController::VLQPromotionViewController;
    void buildContent() override;
    void layoutContent() override;
    Size defaultPullHandleSize() const override { return customPullHandleSize(); }
    std::string modalTitle() const override { return "More Apps"; }

private:
    std::shared_ptr<VLQPromotionGrid> grid() const;

    std::shared_ptr<ImageView> background_;
    std::shared_ptr<VLQPromotionGridTopView> top_;
    std::shared_ptr<VLQPromotionGridFeaturedAppView> featured_;
    std::shared_ptr<VLQPromotionGridAppsView> apps_;
    std::shared_ptr<VLQPromotionGridBottomView> bottom_;
};

}  // namespace mugzap
