#pragma once
// The grid drawer's top bar (the handle strip: title bar, logo and the
// button that opens or closes the drawer, its arrow following the drawer)
// and its bottom bar.

#include <functional>
#include <memory>

#include "platform/runtime/notification_center.h"
#include "platform/views/image_view.h"

namespace mugzap {

class VLQPromotionGridTopView : public View {
public:
    inline static constexpr float kHeight = 35;
    inline static constexpr float kButtonWidth = 41;

    // controller: the drawer whose will-open and will-close notifications the button follows.
    static std::shared_ptr<VLQPromotionGridTopView> make(const void* controller, std::function<void()> openTapped,
                                                         std::function<void()> closeTapped);
    VLQPromotionGridTopView(std::function<void()> openTapped, std::function<void()> closeTapped);

    bool showsOpen() const { return open_; }
    // The state to come; redraws the button.
    void setOpen(bool open);
    void layout(bool landscape, bool wide);
    const std::shared_ptr<ImageView>& toggleButton() const { return button_; }

private:
    std::function<void()> openTapped_, closeTapped_;
    std::shared_ptr<ImageView> bar_, logo_, button_;
    ObserverToken willOpen_, willClose_;
    bool open_ = false;
};

class VLQPromotionGridBottomView : public View {
public:
    static std::shared_ptr<VLQPromotionGridBottomView> make();
    using View::View;
    void layout();

private:
    std::shared_ptr<View> label_;
};

}  // namespace mugzap
