#pragma once
// What the promotion manager tells the application: each step of a fetch and
// of a screen's life, first as an optional delegate call, then as a
// notification "com.velqor.promotions.<interstitial|grid>.notification.<event>"
// with the manager as object and no user info.

#include <string>

#include "sdk/promotions/vlq_promotion_app.h"
#include "sdk/promotions/vlq_promotion_presenter.h"

namespace mugzap {

enum class VLQPromotionEvent {
    willLoad,
    didLoad,
    didFailLoading,
    willOpen,
    didOpen,
    willClose,
    didClose,
    // The grid's drawer only.
    willShowHandle,
    didShowHandle,
    willHideHandle,
    didHideHandle,
    willBeginDragging,
    didEndDragging,
};

// "com.velqor.promotions.grid.notification.didLoad" and the like.
std::string vlqPromotionNotificationName(VLQPromotionKind kind, VLQPromotionEvent event);

// Every call is optional: the defaults do nothing. The argument is the manager's
// presentingViewController, which nothing sets.
class VLQPromotionManagerDelegate {
public:
    virtual ~VLQPromotionManagerDelegate() = default;

    virtual void promotionWillLoadForViewController(const VLQPromotionHost&) {}
    virtual void promotionDidLoadForViewController(const VLQPromotionHost&) {}
    virtual void promotionDidFailLoadingForViewController(const VLQPromotionHost&) {}
    virtual void promotionWillOpenForViewController(const VLQPromotionHost&) {}
    virtual void promotionDidOpenForViewController(const VLQPromotionHost&) {}
    virtual void promotionWillCloseForViewController(const VLQPromotionHost&) {}
    virtual void promotionDidCloseForViewController(const VLQPromotionHost&) {}

    virtual void gridPromotionWillLoadForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidLoadForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidFailLoadingForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionWillOpenForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidOpenForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionWillCloseForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidCloseForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionWillShowHandleForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidShowHandleForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionWillHideHandleForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionDidHideHandleForViewController(const VLQPromotionHost&) {}
    virtual void gridPromotionWillBeginDragging(const VLQPromotionHost&) {}
    virtual void gridPromotionDidEndDragging(const VLQPromotionHost&) {}
};

// The delegate call of an event; nothing for a handle or drag event of the interstitial.
void vlqCallDelegate(VLQPromotionManagerDelegate& delegate, VLQPromotionKind kind, VLQPromotionEvent event,
                     const VLQPromotionHost& host);

}  // namespace mugzap
