#pragma once
// Delivers a host's pointer and touch gestures to the recognisers of a view
// tree. A gesture goes to the front-most visible, interactive view under its
// starting point that holds an enabled recogniser of its kind, or to the
// nearest such ancestor; a continuous gesture stays with that recogniser
// until it ends.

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

    // A tap of the given count; false when no recogniser took it.
    bool tap(Point location, int numberOfTaps = 1);

    // Press: down on a view, up anywhere (the press recogniser of the view under the start).
    bool pressBegan(Point location);
    void pressEnded(Point location);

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
    std::shared_ptr<View> root_;
    std::weak_ptr<GestureRecognizer> press_, pan_, pinch_, rotation_;
};

}  // namespace mugzap
