/*
 * Runs a promotion's screen in one of two ways: as a pullable drawer that slides up from the
 * bottom of a host view, or, when it is not pullable, as a modal screen shown through the
 * navigator. loadView builds the outer view, the content view that subclasses fill through
 * buildContent and layoutContent, and the tap and pan recognizers that drive toggleViewController
 * and panViewController. Most open and visible changes go through toggleOpen, which reports each
 * will/did step to the delegate and as a notification. Scheduled callbacks hold the controller
 * weakly, and bounceRun_ numbers bounce runs so that any newer move stops a pending bounce.
 */
#include "promotions/vlq_promotion_view_controller.h"

#include <algorithm>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"
#include "platform/views/navigation.h"

namespace mugzap {

namespace {
constexpr double kRelayoutDuration = 0.25;
constexpr double kBounceDuration = 1.0;
constexpr double kFrameInterval = 1.0 / 60;
const Size kDefaultScreenSize{320, 480};
}  // namespace

// The constructor only stores its arguments; no views exist until loadView.
VLQPromotionViewController::VLQPromotionViewController(std::shared_ptr<VLQPromotionApp> promotion,
                                                       std::weak_ptr<View> host, bool openAutomatically, bool pullable,
                                                       Size pullHandleSize, VLQPromotionViewServices services)
    : promotion_(std::move(promotion)),
      host_(std::move(host)),
      services_(std::move(services)),
      pullable_(pullable),
      pullHandleSize_(pullHandleSize),
      openAutomatically_(openAutomatically) {}

VLQPromotionViewController::~VLQPromotionViewController() {
    // Destroying the controller takes its view out of the host.
    if (view_) view_->removeFromSuperview();
}

Size VLQPromotionViewController::hostSize() const {
    if (auto host = host_.lock()) return host->bounds().size;
    // When the host is gone, a 320×480 screen is assumed.
    return kDefaultScreenSize;
}

void VLQPromotionViewController::loadView() {
    const Size size = hostSize();
    // The view starts at y equal to the host's height, just below the host's bottom edge, and
    // clips its content.
    view_ = View::make(Rect({0, size.height}, size));
    view_->setClipsToBounds(true);
    contentView_ = View::make(Rect({0, 0}, size));
    view_->addSubview(contentView_);
    // The recognizers and the key handler hold the controller weakly, so the views it owns do not
    // keep it alive.
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    tap_ = std::make_shared<TapGestureRecognizer>(
        weakCallback(weak, [](VLQPromotionViewController& self, GestureRecognizer&) { self.toggleViewController(); }));
    pan_ = std::make_shared<PanGestureRecognizer>(
        weakCallbackAs<PanGestureRecognizer>(weak, &VLQPromotionViewController::panViewController));
    // A handle width of zero or less means the handle follows the view's size, and resizeTo
    // recomputes it.
    handleSizeFollowsView_ = pullable_ && pullHandleSize_.width <= 0;
    if (handleSizeFollowsView_) pullHandleSize_ = defaultPullHandleSize();
    // Positions come before content, and the handle is added last so it lies above the content.
    updatePositions();
    buildContent();
    layoutContent();
    if (pullable_) addPullHandle();
    // An open drawer backs out on Escape as its close button does (a modal one closes as its screen).
    view_->setKeyHandler([weak](const KeyPress& key, const KeyTarget&) {
        auto self = weak.lock();
        // Escape is handled only by a pullable drawer that is open; otherwise false passes the key
        // on.
        if (!self || key.key != Key::Escape || !self->pullable_ || !self->open_) return false;
        self->closePromotionButtonTapped({});
        return true;
    });
}

void VLQPromotionViewController::addPullHandle() {
    handleView_ = View::make(Rect({0, 0}, pullHandleSize_));
    handleView_->setTag(kVLQPullHandleTag);
    handleView_->setAccessibility(AccessibleRole::Button, "Promotions", "Opens or closes the drawer of apps");
    // The tap recognizer is attached only if a tap opens or closes the drawer.
    if (openOnTap_ || closeOnTap_) handleView_->addGestureRecognizer(tap_);
    handleView_->addGestureRecognizer(pan_);
    view_->addSubview(handleView_);
}

void VLQPromotionViewController::updatePositions() {
    openPosition_ = {0, 0};
    // The closed position leaves the handle showing; a 480-high view with a 44-high handle closes
    // at y 436. With no view, the height counts as 0.
    closedPosition_ = {0, (view_ ? view_->bounds().size.height : 0) - pullHandleSize_.height};
}

void VLQPromotionViewController::tell(void (VLQPromotionControllerDelegate::*call)(VLQPromotionController&),
                                      const char* event) {
    // The delegate is told first, then a notification named after the event is posted with this
    // controller as sender.
    if (delegate_) (delegate_->*call)(*this);
    NotificationCenter::defaultCenter().postNotification(notificationName(event), this);
}

void VLQPromotionViewController::setInteraction(bool enabled) {
    // Both recognizers and the view's touches switch together; this needs loadView to have run.
    tap_->setEnabled(enabled);
    pan_->setEnabled(enabled);
    view_->setUserInteractionEnabled(enabled);
}

void VLQPromotionViewController::resizeTo(Size size) {
    view_->setBounds(Rect({0, 0}, size));
    contentView_->setFrame(Rect({0, 0}, size));
    // The handle size is recomputed before updatePositions, because the closed position uses the
    // handle's height.
    if (handleSizeFollowsView_) pullHandleSize_ = defaultPullHandleSize();
    if (handleView_) handleView_->setFrame(Rect({0, 0}, pullHandleSize_));
    updatePositions();
    layoutContent();
}

void VLQPromotionViewController::updateFrames() {
    if (!pullable_) return;
    const Size size = hostSize();
    // Hidden puts the view below the host, open puts it at the top, and closed shows only the
    // handle; with a 480 host and a 44 handle that is y 436.
    const Point origin = !visible_ ? Point{0, size.height}
                         : open_   ? Point{0, 0}
                                   : Point{0, size.height - pullHandleSize_.height};
    auto relayout = [&] {
        view_->setFrame(Rect(origin, size));
        resizeTo(size);
    };
    // The change is animated only when an animator exists and the view is already in a superview;
    // otherwise it applies at once.
    if (services_.animator && view_->superview()) services_.animator->animate(*view_, kRelayoutDuration, relayout);
    else relayout();
}

void VLQPromotionViewController::addToViewControllerWithCompletion(Completion completion, bool openAutomatically) {
    auto host = host_.lock();
    // The method returns without running the completion when the host is gone or already holds the
    // view.
    if (!host || view_->superview() == host.get()) return;
    view_->setFrame(Rect({0, host->bounds().size.height}, host->bounds().size));
    host->addSubview(view_);
    open_ = false;
    openAutomatically_ = openAutomatically;
    updateFrames();
    // Only the first add opens the view or shows the handle with a bounce; later adds just set
    // frames again.
    if (!alreadyShown_) {
        alreadyShown_ = true;
        if (openAutomatically) presentAnimated(true, {});
        else showHandleAnimated(true, true, {});
    }
    if (completion) completion();
}

void VLQPromotionViewController::presentAnimated(bool animated, Completion completion) {
    toggleOpen(true, true, animated, kVLQDrawerDuration, frameAt(openPosition_), std::move(completion));
}

void VLQPromotionViewController::dismissAnimated(bool animated, Completion completion) {
    // A drawer keeps its handle; a modal screen goes away.
    toggleOpen(false, pullable_, animated, kVLQDrawerDuration, frameAt(closedPosition_), std::move(completion));
}

void VLQPromotionViewController::hideHandleAnimated(bool animated, Completion completion) {
    tell(&VLQPromotionControllerDelegate::pullableViewControllerWillHideHandle, "willHideHandle");
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    // Hiding the handle moves the whole view below the host, and didHideHandle follows the
    // animation.
    toggleOpen(false, false, animated, kVLQDrawerDuration, frameAt({0, hostSize().height}),
               [weak, completion = std::move(completion)] {
                   if (auto self = weak.lock())
                       self->tell(&VLQPromotionControllerDelegate::pullableViewControllerDidHideHandle,
                                  "didHideHandle");
                   if (completion) completion();
               });
}

void VLQPromotionViewController::showHandleAnimated(bool animated, bool bounce, Completion completion) {
    // Nothing happens, and the completion does not run, when the view is not pullable or is
    // already visible.
    if (!pullable_ || visible_) return;
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    Completion shown = [weak, completion = std::move(completion)] {
        if (auto self = weak.lock())
            self->tell(&VLQPromotionControllerDelegate::pullableViewControllerDidShowHandle, "didShowHandle");
        if (completion) completion();
    };
    tell(&VLQPromotionControllerDelegate::pullableViewControllerWillShowHandle, "willShowHandle");
    if (!bounce) {
        toggleOpen(false, true, animated, animated ? kVLQDrawerDuration : 0, frameAt(closedPosition_),
                   std::move(shown));
        return;
    }
    // The bounce moves the view only by its transform, so the frame rests at the closed position
    // throughout.
    view_->setFrame(frameAt(closedPosition_));
    setInteraction(false);
    visible_ = true;
    open_ = false;
    // The keyframes are shared by every scheduled step instead of being copied for each one.
    auto frames = std::make_shared<const std::vector<float>>(vlqBounceKeyframes());
    // Incrementing bounceRun_ tags this run; any later toggleOpen or bounce increments it again,
    // which stops this run at its next step.
    playBounce(std::move(frames), animated ? kBounceDuration : 0, MainQueue::now(), ++bounceRun_, std::move(shown));
}

void VLQPromotionViewController::playBounce(std::shared_ptr<const std::vector<float>> frames, double duration,
                                            double startedAt, unsigned run, Completion done) {
    if (run != bounceRun_) return;
    const double elapsed = MainQueue::now() - startedAt;
    // The frame index comes from the elapsed fraction; 30 keyframes over 1 s at 0.5 s gives index
    // 15. A zero duration gives the size, which ends the bounce at once.
    const auto index = duration > 0 ? static_cast<std::size_t>(elapsed / duration * static_cast<double>(frames->size()))
                                    : frames->size();
    if (index >= frames->size()) {
        // The animation is removed once over: the handle rests where it was placed.
        view_->setTransform(AffineTransform());
        setInteraction(true);
        if (done) done();
        return;
    }
    view_->setTransform(AffineTransform::makeTranslation(0, (*frames)[index]));
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    // The next step is scheduled about 1/60 s later and keeps the same start time, so late steps
    // skip ahead instead of slowing down.
    services_.mainQueue->after(kFrameInterval, [weak, frames = std::move(frames), duration, startedAt, run,
                                                done = std::move(done)]() mutable {
        if (auto self = weak.lock()) self->playBounce(std::move(frames), duration, startedAt, run, std::move(done));
    });
}

void VLQPromotionViewController::toggleOpen(bool open, bool visibility, bool animated, double duration,
                                            const Rect& frame, Completion completion) {
    // A modal screen whose host is gone does nothing, and its completion does not run.
    if (!pullable_ && !host_.lock()) return;
    if (open) {
        // Opening sets the state before the motion; closing sets it in finished, after the motion.
        open_ = true;
        visible_ = visibility;
        tell(&VLQPromotionControllerDelegate::pullableViewControllerWillOpen, "willOpen");
    } else {
        tell(&VLQPromotionControllerDelegate::pullableViewControllerWillClose, "willClose");
    }
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    // finished runs the caller's completion first, then records a close, then reports the
    // did-event.
    auto finished = [weak, open, visibility](const Completion& then) {
        auto self = weak.lock();
        if (!self) return;
        if (then) then();
        if (!open) {
            self->open_ = false;
            self->visible_ = visibility;
        }
        if (open) self->tell(&VLQPromotionControllerDelegate::pullableViewControllerDidOpen, "didOpen");
        else self->tell(&VLQPromotionControllerDelegate::pullableViewControllerDidClose, "didClose");
    };
    // The modal path does no drawer animation; the navigator presents or dismisses, and finished
    // runs at once.
    if (!pullable_) {
        if (open) presentModalScreen(animated);
        else if (modalShown_ && services_.navigator) {
            modalShown_ = false;
            services_.navigator->dismissModal(animated);
        }
        finished(completion);
        return;
    }
    // The drawer takes no touches while it moves.
    ++bounceRun_;
    view_->setTransform(AffineTransform());
    setInteraction(false);
    services_.animator->animate(
        *view_, animated ? duration : 0, [&] { view_->setFrame(frame); },
        [weak, finished, completion = std::move(completion)](bool done) {
            auto self = weak.lock();
            if (!self) return;
            self->setInteraction(true);
            finished(done ? completion : Completion{});
        });
}

void VLQPromotionViewController::presentModalScreen(bool animated) {
    // Without a navigator, or while a modal is already shown, nothing is presented.
    if (!services_.navigator || modalShown_) return;
    Screen screen;
    screen.window = services_.navigator->makeScreenWindow();
    screen.title = modalTitle();
    // The view is sized to the window before it is added to it.
    resizeTo(screen.window->bounds().size);
    view_->setFrame(screen.window->bounds());
    screen.window->addSubview(view_);
    std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
    screen.closeButtonTitle = "Close";
    screen.close = weakCallback(weak, [](VLQPromotionViewController& self) { self.closePromotionButtonTapped(); });
    // The screen follows the window's shape, landscape included.
    screen.didResize = weakCallback(weak, [](VLQPromotionViewController& self, Size size) {
        if (auto window = self.view_->superview()) window->setFrame(Rect({0, 0}, size));
        self.view_->setFrame(Rect({0, 0}, size));
        self.resizeTo(size);
    });
    // The screen owns the controller, which keeps it alive while presented.
    screen.owner = shared_from_this();
    modalShown_ = true;
    services_.navigator->presentModally(std::move(screen), ModalTransitionStyle::CoverVertical, animated);
}

void VLQPromotionViewController::toggleViewController() {
    if (open_ && closeOnTap_) dismissAnimated(true, {});
    else if (!open_ && openOnTap_) presentAnimated(true, {});
}

void VLQPromotionViewController::panViewController(const PanGestureRecognizer& pan) {
    // clock_ replaces the main queue's time when it is set.
    const double now = clock_ ? clock_() : MainQueue::now();
    const float t = pan.translationInView(view_.get()).y;
    // y is clamped so the drawer cannot pass its open position; a start of 436 with a translation
    // of -500 gives 0.
    const float y = std::max(startPosition_.y + t, openPosition_.y);
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            tell(&VLQPromotionControllerDelegate::pullableViewControllerWillBeginDragging, "willBeginDragging");
            // At Began the start is read from the current frame; the y computed above is not used
            // in this case.
            startPosition_ = {0, view_->frame().origin.y};
            velocity_.reset();
            velocity_.add(now, t);
            break;
        case GestureRecognizer::State::Changed:
            velocity_.add(now, t);
            view_->setFrame(frameAt({0, y}));
            break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            velocity_.add(now, t);
            view_->setFrame(frameAt({0, y}));
            // The release position and velocity decide whether the drawer ends open or closed,
            // where it goes and how long it takes.
            const VLQDrawerDragEnd end = vlqDrawerDragEnd(y, velocity_.velocity(), openPosition_.y, closedPosition_.y);
            std::weak_ptr<VLQPromotionViewController> weak = weak_from_this();
            // didEndDragging runs as toggleOpen's completion, so it is reported only when the
            // animation finishes.
            toggleOpen(end.open, true, true, end.duration, frameAt({0, end.targetY}), [weak] {
                if (auto self = weak.lock())
                    self->tell(&VLQPromotionControllerDelegate::pullableViewControllerDidEndDragging, "didEndDragging");
            });
            break;
        }
        default: break;
    }
}

void VLQPromotionViewController::openLinkForApp(const std::shared_ptr<VLQPromotionApp>& app,
                                                nlohmann::json parameters) {
    // Parameters that are not an object are replaced with an empty object, so the "auto" flag can
    // always be set.
    if (!parameters.is_object()) parameters = nlohmann::json::object();
    parameters["auto"] = openAutomatically_;
    if (delegate_) delegate_->openAppStoreLinkWithApp(app, parameters);
}

void VLQPromotionViewController::openPromotionButtonTapped(Completion completion) {
    presentAnimated(true, std::move(completion));
}

void VLQPromotionViewController::closePromotionButtonTapped(Completion completion) {
    // Closing itself only runs the dismiss handler and then the completion.
    if (dismissCompletionHandler_) dismissCompletionHandler_();
    if (completion) completion();
}

}  // namespace mugzap
