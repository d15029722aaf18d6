#pragma once
// Gesture recognisers turn touches on a view into actions. Hosts feed them
// touches; a recogniser moves through its states and calls its action on
// every change that matters to the owner.

#include <functional>

#include "platform/graphics/geometry.h"

namespace mugzap {

class View;

class GestureRecognizer {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action) : action_(std::move(action)) {}
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    View* view() const { return view_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Where the gesture is, in the given view's bounds space.
    Point locationInView(const View* view) const;

    // Moves to a new state, calling the action for Began, Changed and Ended
    // (a discrete gesture is recognised by going straight to Ended) and Cancelled.
    void setState(State state);
    void setLocationInWindow(Point location) { location_ = location; }

private:
    friend class View;
    Action action_;
    View* view_ = nullptr;  // set by the view that holds this recogniser
    State state_ = State::Possible;
    bool enabled_ = true;
    Point location_;  // in the root view's space
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps; }

private:
    int taps_ = 1;
};

}  // namespace mugzap
