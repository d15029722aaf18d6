/*
 * Maps a recogniser's root-space location and pan translation into a view's space, and drives its
 * states. setState reports Began, Changed, Ended and Cancelled to the action, then puts any
 * finished state back to Possible.
 */
#include "platform/views/gesture_recognizer.h"

#include "platform/views/view.h"

namespace mugzap {

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

void GestureRecognizer::setState(State state) {
    state_ = state;
    const bool reported =
        state == State::Began || state == State::Changed || state == State::Ended || state == State::Cancelled;
    if (reported && enabled_ && action_) action_(*this);
    // The reset comes only after the action returns, so the action still sees Ended or Cancelled,
    // while later reads of state() see Possible.
    if (state == State::Ended || state == State::Cancelled || state == State::Failed) state_ = State::Possible;
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    if (!view) return translation_;
    // A vector: map both ends and take the difference.
    const Point a = view->convertPointFromView({0, 0}, nullptr);
    const Point b = view->convertPointFromView(translation_, nullptr);
    return {b.x - a.x, b.y - a.y};
}

}  // namespace mugzap
