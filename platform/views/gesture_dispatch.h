#pragma once
// Delivers a host's pointer and touch gestures to the recognisers of a view
// tree. A gesture goes to the front-most visible, interactive view under its
// starting point that holds an enabled recogniser of its kind, or to the
// nearest such ancestor; a continuous gesture stays with that recogniser
// until it ends. A recogniser's delegate may refuse a touch, and decides
// whether it runs beside the recognisers already running.

#include <memory>

#include "platform/views/gesture_recognizer.h"
#include "platform/views/view.h"

namespace mugzap {

// The front-most visible, interactive view under point (in root's space), or nullptr.
View* hitTest(View& root, Point point);

class GestureDispatcher {
public:
    void setRoot(std::shared_ptr<View> root);
    const std::shared_ptr<View>& root() const { return root_; }

    // A tap of the given count; false when no recogniser took it. A single tap
    // whose recogniser waits for a double tap to fail is held until
    // flushPendingTap (the double-tap time passed) or dropped by the double tap.
    bool tap(Point location, int numberOfTaps = 1);
    bool hasPendingTap() const { return !pendingTap_.expired(); }
    void flushPendingTap();

    // Press: down on a view, up anywhere (the press recogniser of the view under the start).
    bool pressBegan(Point location);
    void pressEnded(Point location);

    // The pointer moved without a button held (the hover recogniser under it, if another, takes over),
    // or left the host.
    void pointerMoved(Point location);
    void pointerLeft();

    // Pan: translation since the start, in the root's space.
    bool panBegan(Point location);
    void panChanged(Point location, Point translation);
    void panEnded(Point location, Point translation);

    // Pinch: scale since the start (1 at the start).
    bool pinchBegan(Point center);
    void pinchChanged(Point center, float scale);
    void pinchEnded(Point center, float scale);

    // Rotation: radians since the start, clockwise positive.
    bool rotationBegan(Point center);
    void rotationChanged(Point center, float rotation);
    void rotationEnded(Point center, float rotation);

    // Cancels every gesture in progress (the window lost its pointer, say).
    void cancelAll();

private:
    template <class Recognizer>
    bool begin(Point location, std::weak_ptr<GestureRecognizer>& slot);
    // Whether the recogniser may start beside the ones already running.
    bool mayRunBesideOthers(GestureRecognizer& recognizer, const std::weak_ptr<GestureRecognizer>& own);

    std::shared_ptr<View> root_;
    std::weak_ptr<GestureRecognizer> press_, pan_, pinch_, rotation_, hover_;
    std::weak_ptr<GestureRecognizer> pendingTap_;
    Point pendingTapLocation_;
};

}  // namespace mugzap
