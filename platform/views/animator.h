#pragma once
// View animation. Changes made inside an animation take effect in the views
// at once (their model values); an on-screen host shows them moving from the
// old values over the duration, and the completion runs on the main queue
// when the duration has passed.

#include <functional>
#include <memory>
#include <vector>

#include "platform/views/view.h"

namespace mugzap {

class MainQueue;

// What an on-screen host draws for a view at a moment.
struct ViewPresentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    float alpha = 1;
};

class Animator {
public:
    explicit Animator(MainQueue& queue);

    // Runs changes, which may alter any view under root; the completion gets
    // true when the animation ran its whole duration.
    void animate(View& root, double duration, const std::function<void()>& changes,
                 std::function<void(bool finished)> completion = {});

    // The view's presentation at time now (MainQueue::now()): between its
    // values before and after the changes, on an ease-in-ease-out curve.
    ViewPresentation presentation(const View& view, double now) const;
    // The view's running animations end at once: it shows its model values (their completions still run).
    void removeAllAnimations(const View& view);
    bool isAnimating(double now) const;
    // Whether root or a view below it is moving at time now.
    bool isAnimating(const View& root, double now) const;

private:
    struct Track {
        std::weak_ptr<const View> view;
        ViewPresentation from, to;
        double start = 0, duration = 0;
    };
    MainQueue& queue_;
    std::vector<Track> tracks_;
};

}  // namespace mugzap
