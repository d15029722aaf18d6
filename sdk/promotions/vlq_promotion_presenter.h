#pragma once
// The seam between the promotion manager and the screens that show the
// promotions. The manager decides what is shown and when; the presentation
// makes a controller per promotion (a drawer that lives in its host screen,
// or a modal screen) and reports each step back through the delegate.
//
// Main thread only. The manager keeps the controllers it made; a controller
// keeps a plain reference to its delegate, which outlives it.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/graphics/geometry.h"

namespace mugzap {

class Navigator;
class View;
class VLQPromotionApp;
class VLQPromotionGrid;
class VLQPromotionController;

// Where a promotion appears: the host screen's view, which holds a drawer, and the
// navigator that presents modal screens. What the home screen hands the manager.
struct VLQPromotionHost {
    std::weak_ptr<View> view;
    Navigator* navigator = nullptr;
};

// What a controller reports. Open and close come in will/did pairs around
// every transition, the drawer's handle likewise, and a drag begins and ends.
class VLQPromotionControllerDelegate {
public:
    virtual ~VLQPromotionControllerDelegate() = default;
    virtual void pullableViewControllerWillOpen(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerDidOpen(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerWillClose(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerDidClose(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerWillShowHandle(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerDidShowHandle(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerWillHideHandle(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerDidHideHandle(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerWillBeginDragging(VLQPromotionController& controller) = 0;
    virtual void pullableViewControllerDidEndDragging(VLQPromotionController& controller) = 0;
    // A tap on an app: opens it, or its store page. parameters are the click's
    // ("promotion_type", "position", and "auto" from a drawer).
    virtual void openAppStoreLinkWithApp(const std::shared_ptr<VLQPromotionApp>& app,
                                         const nlohmann::json& parameters) = 0;
};

// One promotion on screen: the grid (drawer or modal) or the interstitial (modal).
class VLQPromotionController {
public:
    using Completion = std::function<void()>;
    virtual ~VLQPromotionController() = default;

    virtual std::shared_ptr<VLQPromotionApp> promotion() const = 0;
    virtual bool isOpen() const = 0;
    // A drawer (or its handle) on screen.
    virtual bool isVisible() const = 0;
    virtual bool isPullable() const = 0;
    virtual bool openAutomatically() const = 0;
    // What the close button runs (the manager's dismissal).
    virtual void setDismissCompletionHandler(Completion handler) = 0;

    // Opens (a drawer slides up; a modal screen is presented).
    virtual void presentAnimated(bool animated, Completion completion) = 0;
    // Closes (a drawer back to its handle; a modal screen goes away).
    virtual void dismissAnimated(bool animated, Completion completion) = 0;
    // Puts a drawer into its host; it opens at once when openAutomatically, else shows its handle.
    virtual void addToViewControllerWithCompletion(Completion completion, bool openAutomatically) = 0;
    virtual void showHandleAnimated(bool animated, bool bounce, Completion completion) = 0;
    virtual void hideHandleAnimated(bool animated, Completion completion) = 0;
    // The grid's controller shows a fresh grid; others ignore it.
    virtual void reloadWithPromotion(const std::shared_ptr<VLQPromotionGrid>& grid) { (void)grid; }
};

// Makes the controllers and shows the loader that covers the wait for a store page.
class VLQPromotionPresenter {
public:
    virtual ~VLQPromotionPresenter() = default;

    // initWithPromotion:containingViewController:pullable:andPullHandleSize: for the record's
    // kind (a grid or an interstitial). The handle size is zero: the controller picks its own.
    virtual std::shared_ptr<VLQPromotionController> makeController(const std::shared_ptr<VLQPromotionApp>& promotion,
                                                                   const VLQPromotionHost& host, bool pullable,
                                                                   Size pullHandleSize,
                                                                   VLQPromotionControllerDelegate& delegate) = 0;
    // VLQScreenLoader show and hide: over the whole application.
    virtual void showScreenLoader() = 0;
    virtual void hideScreenLoader() = 0;
};

}  // namespace mugzap
