#pragma once
// The grid's featured app: its background (moving with the app list below in
// parallax), icon, name, rating, headline and a "Free" button.

#include <functional>
#include <memory>

#include "platform/runtime/notification_center.h"
#include "promotions/vlq_promotion_widgets.h"
#include "promotions/vlq_rating_view.h"

namespace mugzap {

class VLQGridView;
class VLQPromotionGrid;

// The background's x for a list scrolled to offsetX over pageCount pages.
float vlqParallaxBackgroundX(float offsetX, int pageCount);

class VLQPromotionGridFeaturedAppView : public View {
public:
    static std::shared_ptr<VLQPromotionGridFeaturedAppView> make(const VLQPromotionViewServices& services,
                                                                 std::function<void()> appLinkTapped);
    explicit VLQPromotionGridFeaturedAppView(std::function<void()> appLinkTapped)
        : appLinkTapped_(std::move(appLinkTapped)) {}

    void showGrid(const VLQPromotionGrid& grid);
    // Follows the list's scrolling; the list's page count sizes the background.
    void followList(const VLQGridView& list);
    void layout(bool landscape);
    const std::shared_ptr<VLQRemoteImageView>& background() const { return background_; }

private:
    void moveBackground(float offsetX);

    VLQPromotionViewServices services_;
    std::function<void()> appLinkTapped_;
    std::shared_ptr<VLQRemoteImageView> background_, icon_;
    std::shared_ptr<ImageView> gradient_, sideLeft_, sideRight_, button_;
    std::shared_ptr<Label> name_, headline_;
    std::shared_ptr<VLQRatingView> rating_;
    ObserverToken offsetChanges_;
    int pageCount_ = 1;
    float offsetX_ = 0;
    bool landscape_ = false;
};

}  // namespace mugzap
