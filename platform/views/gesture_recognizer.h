#pragma once
// Gesture recognisers turn touches on a view into actions. Hosts feed them
// touches; a recogniser moves through its states and calls its action on
// every change that matters to the owner.

#include <functional>
#include <memory>

#include "platform/graphics/geometry.h"

namespace mugzap {

class GestureRecognizer;
class View;

// What the owner of a recogniser may say about the touches it gets.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Whether the recogniser sees a gesture starting at this point (in the root's space).
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point) { return true; }
    // Whether the recogniser may run while the other one is running; either side's yes lets them.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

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

    const std::weak_ptr<GestureRecognizerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    // This recogniser acts only once the other one has failed (a single tap waits out a double tap).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_ = other; }
    std::shared_ptr<GestureRecognizer> requiredToFail() const { return mustFail_.lock(); }

private:
    friend class View;
    Action action_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<GestureRecognizer> mustFail_;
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

// A finger (or button) held down on the view: Began when it touches, Ended when it
// lifts, whatever moved in between; controls use it to show their pressed state.
class PressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
};

// A pointer resting over the view without a button held: Began when it comes, Ended when it
// leaves; controls use it to show that they can be clicked. Touch screens never hover.
class HoverGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
};

// Continuous gestures: the host sets the measured value and then the state.

// One finger (or the mouse) dragging; the translation is in the window's space.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    // Touch counts the pan accepts; the host's pans are one-finger (or mouse) drags.
    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }
    Point translationInView(const View* view) const;
    // The owner resets it (usually to zero) after applying a step.
    void setTranslation(Point translation) { translation_ = translation; }

private:
    Point translation_;
    int minimumTouches_ = 1, maximumTouches_ = 10;
};

// Two fingers spreading or closing: the scale since the gesture began (1 at the start).
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale; }

private:
    float scale_ = 1;
};

// Two fingers turning: radians since the gesture began, clockwise on screen positive.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    float rotation() const { return rotation_; }
    void setRotation(float rotation) { rotation_ = rotation; }

private:
    float rotation_ = 0;
};

}  // namespace mugzap
