/*
 * Builds the grid drawer's top bar and bottom bar. The top bar's make wires the open and close
 * callbacks and subscribes to the controller's willOpen and willClose notifications. Each
 * notification calls setOpen, which rebuilds the toggle button with that state's artwork. A tap
 * calls closeTapped_ when open_ is set and openTapped_ otherwise. layout places the bar, logo and
 * button from the current width, and it relies on the button that make creates through
 * setOpen(false).
 */
#include "promotions/vlq_promotion_grid_bars.h"

#include "promotions/vlq_promotion_view_controller.h"
#include "promotions/vlq_promotion_widgets.h"

namespace mugzap {

VLQPromotionGridTopView::VLQPromotionGridTopView(std::function<void()> openTapped, std::function<void()> closeTapped)
    : openTapped_(std::move(openTapped)), closeTapped_(std::move(closeTapped)) {}

std::shared_ptr<VLQPromotionGridTopView> VLQPromotionGridTopView::make(const void* controller,
                                                                       std::function<void()> openTapped,
                                                                       std::function<void()> closeTapped) {
    auto top = std::make_shared<VLQPromotionGridTopView>(std::move(openTapped), std::move(closeTapped));
    top->bar_ = VLQRemoteImageView::make(vlqPromotionImage("promotion_grid_title_bar"), ViewContentMode::ScaleToFill);
    top->logo_ = ImageView::make({}, vlqPromotionImage("promotion_grid_logo"));
    top->logo_->setContentMode(ViewContentMode::ScaleAspectFit);
    top->addSubview(top->bar_);
    top->addSubview(top->logo_);
    // The observers capture a weak pointer, so a notification that arrives after the bar is gone
    // does nothing.
    std::weak_ptr<VLQPromotionGridTopView> weak = top;
    auto follow = [weak](bool open) {
        return [weak, open](const Notification&) {
            if (auto self = weak.lock()) self->setOpen(open);
        };
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Only notifications posted with controller as their sender are followed. The returned tokens
    // are kept in fields.
    top->willOpen_ =
        center.addObserver(VLQPromotionViewController::notificationName("willOpen"), controller, follow(true));
    top->willClose_ =
        center.addObserver(VLQPromotionViewController::notificationName("willClose"), controller, follow(false));
    // This runs here and not in the constructor because setOpen uses shared_from_this, which needs
    // the shared_ptr made above.
    top->setOpen(false);
    return top;
}

void VLQPromotionGridTopView::setOpen(bool open) {
    open_ = open;
    // The old button leaves the view before the new one is added.
    if (button_) button_->removeFromSuperview();
    const std::string name = open ? "promotion_grid_close_button_down" : "promotion_grid_close_button";
    std::weak_ptr<VLQPromotionGridTopView> weak = std::static_pointer_cast<VLQPromotionGridTopView>(shared_from_this());
    button_ = imageButton(vlqPromotionImage(name), vlqPromotionImage(name + "_pressed"), [weak] {
        auto self = weak.lock();
        if (!self) return;
        // open_ is read at tap time, not when the button was made.
        if (self->open_) self->closeTapped_();
        else self->openTapped_();
    });
    button_->setAccessibility(AccessibleRole::Button, open ? "Close" : "Open", "The drawer of apps");
    addSubview(button_);
    button_->setFrame({bounds().size.width - kButtonWidth, 0, kButtonWidth, kHeight});
}

void VLQPromotionGridTopView::layout(bool landscape, bool wide) {
    const float w = bounds().size.width;
    bar_->setFrame({0, 0, w, kHeight});
    // Upright, landscape on a wide screen, and narrow landscape each take their own logo.
    logo_->setImage(vlqPromotionImage(!landscape ? "promotion_grid_logo"
                                      : wide     ? "promotion_grid_logo_landscape-568h"
                                                 : "promotion_grid_logo_landscape"));
    const Size logo = logo_->image().size();
    // Centres the logo in the width left of the button. With w = 320 and a logo 100 wide, x = (320
    // - 41 - 100) / 2 = 89.5.
    logo_->setFrame({(w - kButtonWidth - logo.width) / 2, (kHeight - logo.height) / 2, logo.width, logo.height});
    button_->setFrame({w - kButtonWidth, 0, kButtonWidth, kHeight});
}

std::shared_ptr<VLQPromotionGridBottomView> VLQPromotionGridBottomView::make() {
    auto bottom = std::make_shared<VLQPromotionGridBottomView>();
    bottom->setBackgroundColor(Color{0.1f, 0.08f, 0.07f, 0.85f});
    bottom->label_ =
        vlqLabel("More apps from the makers of Mugzap", "HelveticaNeue", 11, {1, 1, 1, 0.75f}, TextAlignment::Center);
    bottom->addSubview(bottom->label_);
    return bottom;
}

// The label fills the bar, so its centred text sits in the middle of it.
void VLQPromotionGridBottomView::layout() { label_->setFrame(bounds()); }

}  // namespace mugzap
