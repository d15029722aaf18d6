/*
 * Keeps view animations as tracks, each holding a view's values before and after a set of changes.
 * animate snapshots the model values of every view under root, runs the changes, and records a
 * track for each view under root that was in the snapshot and whose values now differ.
 * presentation blends the newest unfinished track for a view on an ease-in-ease-out curve. Tracks
 * hold their views weakly. Finished or dead tracks are pruned at the next animate or
 * removeAllAnimations.
 */
#include "platform/views/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/runtime/main_queue.h"

namespace mugzap {

namespace {

ViewPresentation modelOf(const View& v) { return {v.center(), v.bounds(), v.transform(), v.alpha()}; }

bool same(const ViewPresentation& a, const ViewPresentation& b) {
    return a.center == b.center && a.bounds == b.bounds && a.transform == b.transform && a.alpha == b.alpha;
}

// Keyed by address, so after the changes a view is matched to its own earlier values.
void collect(const View& view, std::unordered_map<const View*, ViewPresentation>& out) {
    out.emplace(&view, modelOf(view));
    for (const auto& sub : view.subviews()) collect(*sub, out);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Animator::Animator(MainQueue& queue) : queue_(queue) {}

void Animator::animate(View& root, double duration, const std::function<void()>& changes,
                       std::function<void(bool)> completion) {
    std::unordered_map<const View*, ViewPresentation> before;
    collect(root, before);
    changes();
    const double start = MainQueue::now();
    // Pruned before recording, so a new change to a view adds one live track alongside any older
    // one that is still running.
    std::erase_if(tracks_, [&](const Track& t) { return t.view.expired() || start >= t.start + t.duration; });
    // Views that changed, and views added by the changes (they fade or move in from their end state).
    std::function<void(const View&)> record = [&](const View& view) {
        auto it = before.find(&view);
        const ViewPresentation now = modelOf(view);
        // A view absent from the snapshot finds no entry and gets no track.
        if (it != before.end() && !same(it->second, now))
            tracks_.push_back({view.weak_from_this(), it->second, now, start, duration});
        for (const auto& sub : view.subviews()) record(*sub);
    };
    record(root);
    // Scheduled for when the duration has elapsed, and always passed true.
    if (completion) queue_.after(duration, [completion = std::move(completion)] { completion(true); });
}

ViewPresentation Animator::presentation(const View& view, double now) const {
    // Newest first, so the latest track for a view decides. If that track has finished, the loop
    // stops and the model values show, even if an older track is still running.
    for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) {
        if (it->view.lock().get() != &view) continue;
        // A zero duration counts as complete at once and shows the model values.
        const double linear = it->duration > 0 ? std::clamp((now - it->start) / it->duration, 0.0, 1.0) : 1.0;
        if (linear >= 1) break;
        // Cosine easing: linear 0.5 gives t 0.5, and linear 0.25 gives t ≈ 0.146, slow at both
        // ends.
        const float t = static_cast<float>((1 - std::cos(linear * M_PI)) / 2);
        const ViewPresentation& a = it->from;
        const ViewPresentation& b = it->to;
        ViewPresentation p;
        p.center = {mix(a.center.x, b.center.x, t), mix(a.center.y, b.center.y, t)};
        p.bounds = {mix(a.bounds.origin.x, b.bounds.origin.x, t), mix(a.bounds.origin.y, b.bounds.origin.y, t),
                    mix(a.bounds.size.width, b.bounds.size.width, t),
                    mix(a.bounds.size.height, b.bounds.size.height, t)};
        p.transform = {mix(a.transform.a, b.transform.a, t),   mix(a.transform.b, b.transform.b, t),
                       mix(a.transform.c, b.transform.c, t),   mix(a.transform.d, b.transform.d, t),
                       mix(a.transform.tx, b.transform.tx, t), mix(a.transform.ty, b.transform.ty, t)};
        p.alpha = mix(a.alpha, b.alpha, t);
        return p;
    }
    return modelOf(view);
}

void Animator::removeAllAnimations(const View& view) {
    // Also drops tracks whose views are gone.
    std::erase_if(tracks_, [&](const Track& t) { return t.view.expired() || t.view.lock().get() == &view; });
}

bool Animator::isAnimating(double now) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [now](const Track& t) { return !t.view.expired() && now < t.start + t.duration; });
}

namespace {
// A hidden view, and everything under it, counts as still.
bool animatesContinuously(const View& view) {
    if (view.isHidden()) return false;
    if (view.isAnimatingContinuously()) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& sub) { return animatesContinuously(*sub); });
}
}  // namespace

bool Animator::isAnimating(const View& root, double now) const {
    if (animatesContinuously(root)) return true;
    return std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) {
        if (now >= t.start + t.duration) return false;
        auto view = t.view.lock();
        // Climbs superviews from the track's view; a view that has been destroyed locks to null
        // and does not count.
        for (const View* v = view.get(); v; v = v->superview())
            if (v == &root) return true;
        return false;
    });
}

}  // namespace mugzap
