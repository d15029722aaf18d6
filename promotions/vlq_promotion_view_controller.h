#pragma once
// The screen a promotion is shown on: either a drawer living in its host
// screen (pullable), resting as a handle at the bottom and pulled up by a
// tap or a drag, or a screen presented modally over the host. It tells its
// delegate (the promotion manager) and the notification centre every step.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/notification_center.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/view.h"
#include "promotions/vlq_drawer_motion.h"
#include "promotions/vlq_promotion_view_services.h"
#include "sdk/promotions/vlq_promotion_presenter.h"

namespace mugzap {

class VLQPromotionApp;

inline constexpr const char* kVLQPullableNotificationPrefix = "com.velqor.pullableviewcontroller.notification.";
inline constexpr int kVLQPullHandleTag = 1;
inline constexpr double kVLQDrawerDuration = 0.3;

class VLQPromotionViewController : public VLQPromotionController,
                                   public std::enable_shared_from_this<VLQPromotionViewController> {
public:
    ~VLQPromotionViewController() override;
    VLQPromotionViewController(const VLQPromotionViewController&) = delete;
    VLQPromotionViewController& operator=(const VLQPromotionViewController&) = delete;

    std::shared_ptr<VLQPromotionApp> promotion() const override { return promotion_; }
    const std::shared_ptr<View>& view() const { return view_; }
    // Holds the composed views; it fills view() under the handle.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& handleView() const { return handleView_; }
    bool isOpen() const override { return open_; }
    bool isVisible() const override { return visible_; }
    bool isPullable() const override { return pullable_; }
    bool openAutomatically() const override { return openAutomatically_; }
    bool alreadyShown() const { return alreadyShown_; }
    Size pullHandleSize() const { return pullHandleSize_; }
    Point openPosition() const { return openPosition_; }
    Point closedPosition() const { return closedPosition_; }
    void setOpenOnTap(bool opens) { openOnTap_ = opens; }
    void setCloseOnTap(bool closes) { closeOnTap_ = closes; }
    const Completion& dismissCompletionHandler() const { return dismissCompletionHandler_; }
    void setDismissCompletionHandler(Completion handler) override { dismissCompletionHandler_ = std::move(handler); }
    // Not owned: the delegate (the promotion manager) outlives its controllers.
    void setDelegate(VLQPromotionControllerDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<View> containingView() const { return host_.lock(); }

    // Puts the drawer into its host (once) and shows it open or as its bouncing handle.
    void addToViewControllerWithCompletion(Completion completion, bool openAutomatically) override;
    void presentAnimated(bool animated, Completion completion) override;
    void dismissAnimated(bool animated, Completion completion) override;
    void showHandleAnimated(bool animated, bool bounce, Completion completion) override;
    void hideHandleAnimated(bool animated, Completion completion) override;
    void toggleOpen(bool open, bool visibility, bool animated, double duration, const Rect& frame,
                    Completion completion);
    void openLinkForApp(const std::shared_ptr<VLQPromotionApp>& app, nlohmann::json parameters);
    void openPromotionButtonTapped(Completion completion = {});
    void closePromotionButtonTapped(Completion completion = {});
    // Lays the drawer out again for its host's size (a turn to landscape, say).
    void updateFrames();
    void updatePositions();

    // The handle's tap and pan, as a host or a test makes them.
    void toggleViewController();
    void panViewController(const PanGestureRecognizer& pan);
    // The clock a drag's velocity is measured by (the main queue's unless set).
    void setDragClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // The notification name of an event ("willOpen", ...).
    static std::string notificationName(const std::string& event) { return kVLQPullableNotificationPrefix + event; }

protected:
    VLQPromotionViewController(std::shared_ptr<VLQPromotionApp> promotion, std::weak_ptr<View> host,
                               bool openAutomatically, bool pullable, Size pullHandleSize,
                               VLQPromotionViewServices services);
    // Builds the view; makers call it once the controller is shared.
    void loadView();
    // The composed views, built into contentView().
    virtual void buildContent() = 0;
    // Lays the composed views out for contentView()'s size.
    virtual void layoutContent() = 0;
    // What the modal screen is titled.
    virtual std::string modalTitle() const { return {}; }
    // The size a drawer's handle takes, when its maker gave none.
    virtual Size defaultPullHandleSize() const { return pullHandleSize_; }

    void setPromotion(std::shared_ptr<VLQPromotionApp> promotion) { promotion_ = std::move(promotion); }
    const VLQPromotionViewServices& services() const { return services_; }
    void tell(void (VLQPromotionControllerDelegate::*call)(VLQPromotionController&), const char* event);
    Size hostSize() const;

private:
    void addPullHandle();
    void setInteraction(bool enabled);
    void playBounce(std::shared_ptr<const std::vector<float>> frames, double duration, double startedAt, unsigned run,
                    Completion done);
    void presentModalScreen(bool animated);
    void resizeTo(Size size);
    Rect frameAt(Point origin) const { return Rect(origin, view_->bounds().size); }

    std::shared_ptr<VLQPromotionApp> promotion_;
    std::weak_ptr<View> host_;
    VLQPromotionViewServices services_;
    bool pullable_;
    Size pullHandleSize_;
    bool openAutomatically_;
    bool open_ = false, visible_ = false;
    bool openOnTap_ = true, closeOnTap_ = false;
    bool alreadyShown_ = false;
    Point openPosition_, closedPosition_, startPosition_;
    std::shared_ptr<View> view_, contentView_, handleView_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Completion dismissCompletionHandler_;
    VLQPromotionControllerDelegate* delegate_ = nullptr;
    VLQVelocityTracker velocity_;
    std::function<double()> clock_;
    unsigned bounceRun_ = 0;
    bool modalShown_ = false;
    bool handleSizeFollowsView_ = false;  // no size was given: the subclass's, kept up with the view's width
    ObserverToken hostResized_;           // a drawer keeps to its host's size
};

}  // namespace mugzap
