/*
 * Routes host input onto the gesture recognizers attached to views. A hit path runs from the
 * front-most view under a point out to root, and the first recognizer of the wanted kind on that
 * path that agrees to the touch takes it. Continuous gestures (pan, pinch, rotation, press) keep
 * their recognizer in a weak slot from Began, through Changed, to Ended, which empties the slot. A
 * tap that waits for another recognizer to fail is held in pendingTap_. It fires when the next
 * single tap or gesture start arrives; a double tap discards it. setRoot and cancelAll cancel
 * whatever is running.
 */
#include "platform/views/gesture_dispatch.h"

#include <vector>

namespace mugzap {

namespace {

// Views at or below 1% opacity take no touches; a rejected view's subviews are never searched.
bool accepts(const View& view) { return !view.isHidden() && view.alpha() > 0.01f && view.isUserInteractionEnabled(); }

// The views under point from the front-most one out to root (the hit path).
void hitPath(View& view, Point pointInView, std::vector<View*>& path) {
    if (!accepts(view)) return;
    // hitArea, not bounds, decides whether this view itself is hit.
    const Rect b = view.hitArea();
    const bool inside = pointInView.x >= b.origin.x && pointInView.y >= b.origin.y &&
                        pointInView.x < b.origin.x + b.size.width && pointInView.y < b.origin.y + b.size.height;
    const auto& subs = view.subviews();
    // Walks subviews from last to first, so the front-most is tried first. A subview can be hit
    // even where the point lies outside its parent's own hit area.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        // The point is moved into the subview's space by inverting the subview's transform.
        const Point inSub = (*it)->transformToSuperview().inverted().apply(pointInView);
        const std::size_t before = path.size();
        hitPath(**it, inSub, path);
        if (path.size() > before) {
            path.push_back(&view);
            return;
        }
    }
    // This view joins the path alone only when no subview was hit and the point is inside it.
    if (inside) path.push_back(&view);
}

bool receivesTouch(GestureRecognizer& recognizer, Point location) {
    if (!recognizer.isEnabled()) return false;
    auto delegate = recognizer.delegate().lock();
    // With no delegate, a recognizer always receives the touch; otherwise its delegate decides.
    return !delegate || delegate->gestureRecognizerShouldReceiveTouch(recognizer, location);
}

template <class Recognizer>
std::shared_ptr<Recognizer> recognizerAt(View* root, Point location) {
    if (!root) return nullptr;
    std::vector<View*> path;
    hitPath(*root, location, path);
    // The front-most view is searched first; the first matching recognizer that accepts the touch
    // wins.
    for (View* view : path)
        for (const auto& r : view->gestureRecognizers())
            if (auto typed = std::dynamic_pointer_cast<Recognizer>(r); typed && receivesTouch(*typed, location))
                return typed;
    return nullptr;
}

// A new gesture measures from its own start.
void startFresh(PanGestureRecognizer& r) { r.setTranslation({0, 0}); }
void startFresh(PinchGestureRecognizer& r) { r.setScale(1); }
void startFresh(RotationGestureRecognizer& r) { r.setRotation(0); }

// Only the asking recognizer's own delegate is consulted.
bool saysSimultaneous(GestureRecognizer& asking, GestureRecognizer& other) {
    auto delegate = asking.delegate().lock();
    return delegate && delegate->gestureRecognizerShouldRecognizeSimultaneouslyWith(asking, other);
}

template <class Recognizer, class Apply>
void step(std::weak_ptr<GestureRecognizer>& slot, Point location, GestureRecognizer::State state, Apply apply) {
    // Each slot is filled only by begin or pressBegan with this same recognizer type.
    auto r = std::static_pointer_cast<Recognizer>(slot.lock());
    if (!r) return;
    r->setLocationInWindow(location);
    apply(*r);
    r->setState(state);
    // Ending or cancelling empties the slot, so later events for that gesture do nothing.
    if (state != GestureRecognizer::State::Changed) slot.reset();
}

}  // namespace

View* hitTest(View& root, Point point) {
    std::vector<View*> path;
    hitPath(root, point, path);
    return path.empty() ? nullptr : path.front();
}

// Checks the other continuous slots. For example, while a pan with a delegate runs, a pinch may
// start only if either recognizer's delegate allows them together.
bool GestureDispatcher::mayRunBesideOthers(GestureRecognizer& recognizer, const std::weak_ptr<GestureRecognizer>& own) {
    for (const auto* slot : {&pan_, &pinch_, &rotation_}) {
        if (slot == &own) continue;
        auto running = slot->lock();
        if (!running) continue;
        // Recognisers nobody speaks for run side by side, as separate host gestures do.
        if (recognizer.delegate().expired() && running->delegate().expired()) continue;
        if (!saysSimultaneous(recognizer, *running) && !saysSimultaneous(*running, recognizer)) return false;
    }
    return true;
}

template <class Recognizer>
bool GestureDispatcher::begin(Point location, std::weak_ptr<GestureRecognizer>& slot) {
    // A new gesture means the tap being held will not become a double tap, so it fires first.
    flushPendingTap();
    auto r = recognizerAt<Recognizer>(root_.get(), location);
    // On refusal the slot is emptied, so this gesture's change and end events are ignored.
    if (r && !mayRunBesideOthers(*r, slot)) r.reset();
    slot = r;
    if (!r) return false;
    startFresh(*r);
    r->setLocationInWindow(location);
    r->setState(GestureRecognizer::State::Began);
    return true;
}

void GestureDispatcher::setRoot(std::shared_ptr<View> root) {
    // Recognizers in the old tree are cancelled before the root changes, so none is left
    // half-finished.
    cancelAll();
    root_ = std::move(root);
}

bool GestureDispatcher::tap(Point location, int numberOfTaps) {
    // A double tap discards the held single tap without firing it; any other tap count fires the
    // held tap first.
    if (numberOfTaps > 1) pendingTap_.reset();  // the double tap it waited for came
    else flushPendingTap();
    if (!root_) return false;
    std::vector<View*> path;
    hitPath(*root_, location, path);
    for (View* view : path)
        for (const auto& r : view->gestureRecognizers()) {
            auto tapRecognizer = std::dynamic_pointer_cast<TapGestureRecognizer>(r);
            // The count must match exactly: a single tap never triggers a double-tap recognizer.
            if (!tapRecognizer || tapRecognizer->numberOfTapsRequired() != numberOfTaps ||
                !receivesTouch(*tapRecognizer, location))
                continue;
            tapRecognizer->setLocationInWindow(location);
            // The tap is held only while the recognizer it waits on is enabled and attached to a
            // view; otherwise it ends at once.
            if (auto awaited = tapRecognizer->requiredToFail(); awaited && awaited->isEnabled() && awaited->view()) {
                pendingTap_ = tapRecognizer;
                pendingTapLocation_ = location;
                return true;
            }
            tapRecognizer->setState(GestureRecognizer::State::Ended);
            return true;
        }
    return false;
}

void GestureDispatcher::flushPendingTap() {
    auto pending = pendingTap_.lock();
    pendingTap_.reset();
    // A held tap whose view has been detached is dropped silently.
    if (!pending || !pending->view()) return;
    pending->setLocationInWindow(pendingTapLocation_);
    pending->setState(GestureRecognizer::State::Ended);
}

bool GestureDispatcher::pressBegan(Point location) {
    // A press shows a control's state and never waits on other gestures.
    auto r = recognizerAt<PressGestureRecognizer>(root_.get(), location);
    press_ = r;
    if (!r) return false;
    r->setLocationInWindow(location);
    r->setState(GestureRecognizer::State::Began);
    return true;
}
void GestureDispatcher::pressEnded(Point location) {
    step<PressGestureRecognizer>(press_, location, GestureRecognizer::State::Ended, [](PressGestureRecognizer&) {});
}

void GestureDispatcher::pointerMoved(Point location) {
    auto r = recognizerAt<HoverGestureRecognizer>(root_.get(), location);
    // Movement over the same hover recognizer changes nothing; a new one ends the old hover first.
    if (r == hover_.lock()) return;
    pointerLeft();
    hover_ = r;
    if (!r) return;
    r->setLocationInWindow(location);
    r->setState(GestureRecognizer::State::Began);
}
void GestureDispatcher::pointerLeft() {
    if (auto r = hover_.lock()) r->setState(GestureRecognizer::State::Ended);
    hover_.reset();
}

bool GestureDispatcher::panBegan(Point location) { return begin<PanGestureRecognizer>(location, pan_); }
void GestureDispatcher::panChanged(Point location, Point translation) {
    step<PanGestureRecognizer>(pan_, location, GestureRecognizer::State::Changed,
                               [&](PanGestureRecognizer& r) { r.setTranslation(translation); });
}
void GestureDispatcher::panEnded(Point location, Point translation) {
    step<PanGestureRecognizer>(pan_, location, GestureRecognizer::State::Ended,
                               [&](PanGestureRecognizer& r) { r.setTranslation(translation); });
}

bool GestureDispatcher::pinchBegan(Point center) { return begin<PinchGestureRecognizer>(center, pinch_); }
void GestureDispatcher::pinchChanged(Point center, float scale) {
    step<PinchGestureRecognizer>(pinch_, center, GestureRecognizer::State::Changed,
                                 [&](PinchGestureRecognizer& r) { r.setScale(scale); });
}
void GestureDispatcher::pinchEnded(Point center, float scale) {
    step<PinchGestureRecognizer>(pinch_, center, GestureRecognizer::State::Ended,
                                 [&](PinchGestureRecognizer& r) { r.setScale(scale); });
}

bool GestureDispatcher::rotationBegan(Point center) { return begin<RotationGestureRecognizer>(center, rotation_); }
void GestureDispatcher::rotationChanged(Point center, float rotation) {
    step<RotationGestureRecognizer>(rotation_, center, GestureRecognizer::State::Changed,
                                    [&](RotationGestureRecognizer& r) { r.setRotation(rotation); });
}
void GestureDispatcher::rotationEnded(Point center, float rotation) {
    step<RotationGestureRecognizer>(rotation_, center, GestureRecognizer::State::Ended,
                                    [&](RotationGestureRecognizer& r) { r.setRotation(rotation); });
}

void GestureDispatcher::cancelAll() {
    pendingTap_.reset();
    // Hover is left alone here; only presses and the continuous gestures are cancelled.
    for (auto* slot : {&press_, &pan_, &pinch_, &rotation_}) {
        if (auto r = slot->lock()) r->setState(GestureRecognizer::State::Cancelled);
        slot->reset();
    }
}

}  // namespace mugzap
