/*
 * Maps a promotion kind and an event to a notification name and to the delegate method that hears
 * it. eventName gives each event's text, which is appended to a prefix for the kind.
 * interstitialCall and gridCall each give a pointer to a delegate member function, and
 * vlqCallDelegate calls the one for the kind through that pointer. Grid promotions have a method
 * for all thirteen events, while interstitial ones have methods only for the load, open and close
 * events.
 */
#include "sdk/promotions/vlq_promotion_events.h"

namespace mugzap {

namespace {

const char* eventName(VLQPromotionEvent event) {
    switch (event) {
        case VLQPromotionEvent::willLoad: return "willLoad";
        case VLQPromotionEvent::didLoad: return "didLoad";
        case VLQPromotionEvent::didFailLoading: return "didFailLoading";
        case VLQPromotionEvent::willOpen: return "willOpen";
        case VLQPromotionEvent::didOpen: return "didOpen";
        case VLQPromotionEvent::willClose: return "willClose";
        case VLQPromotionEvent::didClose: return "didClose";
        case VLQPromotionEvent::willShowHandle: return "willShowHandle";
        case VLQPromotionEvent::didShowHandle: return "didShowHandle";
        case VLQPromotionEvent::willHideHandle: return "willHideHandle";
        case VLQPromotionEvent::didHideHandle: return "didHideHandle";
        case VLQPromotionEvent::willBeginDragging: return "willBeginDragging";
        case VLQPromotionEvent::didEndDragging: return "didEndDragging";
    }
    // Reached only for a value outside the enumerators, which gives a name ending at
    // "notification.".
    return "";
}

using Call = void (VLQPromotionManagerDelegate::*)(const VLQPromotionHost&);

// Interstitials have no handle or dragging methods, so those events yield null.
Call interstitialCall(VLQPromotionEvent event) {
    using D = VLQPromotionManagerDelegate;
    switch (event) {
        case VLQPromotionEvent::willLoad: return &D::promotionWillLoadForViewController;
        case VLQPromotionEvent::didLoad: return &D::promotionDidLoadForViewController;
        case VLQPromotionEvent::didFailLoading: return &D::promotionDidFailLoadingForViewController;
        case VLQPromotionEvent::willOpen: return &D::promotionWillOpenForViewController;
        case VLQPromotionEvent::didOpen: return &D::promotionDidOpenForViewController;
        case VLQPromotionEvent::willClose: return &D::promotionWillCloseForViewController;
        case VLQPromotionEvent::didClose: return &D::promotionDidCloseForViewController;
        // Covers the six handle and dragging events.
        default: return nullptr;
    }
}

Call gridCall(VLQPromotionEvent event) {
    using D = VLQPromotionManagerDelegate;
    switch (event) {
        case VLQPromotionEvent::willLoad: return &D::gridPromotionWillLoadForViewController;
        case VLQPromotionEvent::didLoad: return &D::gridPromotionDidLoadForViewController;
        case VLQPromotionEvent::didFailLoading: return &D::gridPromotionDidFailLoadingForViewController;
        case VLQPromotionEvent::willOpen: return &D::gridPromotionWillOpenForViewController;
        case VLQPromotionEvent::didOpen: return &D::gridPromotionDidOpenForViewController;
        case VLQPromotionEvent::willClose: return &D::gridPromotionWillCloseForViewController;
        case VLQPromotionEvent::didClose: return &D::gridPromotionDidCloseForViewController;
        case VLQPromotionEvent::willShowHandle: return &D::gridPromotionWillShowHandleForViewController;
        case VLQPromotionEvent::didShowHandle: return &D::gridPromotionDidShowHandleForViewController;
        case VLQPromotionEvent::willHideHandle: return &D::gridPromotionWillHideHandleForViewController;
        case VLQPromotionEvent::didHideHandle: return &D::gridPromotionDidHideHandleForViewController;
        case VLQPromotionEvent::willBeginDragging: return &D::gridPromotionWillBeginDragging;
        case VLQPromotionEvent::didEndDragging: return &D::gridPromotionDidEndDragging;
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

}  // namespace

std::string vlqPromotionNotificationName(VLQPromotionKind kind, VLQPromotionEvent event) {
    // E.g. grid with didLoad gives "com.velqor.promotions.grid.notification.didLoad"; any kind
    // other than grid reads as interstitial.
    return std::string("com.velqor.promotions.") + (kind == VLQPromotionKind::grid ? "grid" : "interstitial") +
           ".notification." + eventName(event);
}

void vlqCallDelegate(VLQPromotionManagerDelegate& delegate, VLQPromotionKind kind, VLQPromotionEvent event,
                     const VLQPromotionHost& host) {
    // A null pointer means the kind has no method for the event, and then nothing is called.
    if (const Call call = kind == VLQPromotionKind::grid ? gridCall(event) : interstitialCall(event))
        (delegate.*call)(host);
}

}  // namespace mugzap
