#pragma once
// A view that scrolls and zooms a larger content: its bounds' origin is the
// content offset, and the view its delegate names for zooming is scaled by
// the zoom. A one-finger pan scrolls, a pinch zooms about its centre; both
// stop while scrolling is off or (for the pinch) while nothing is to zoom.

#include <memory>

#include "platform/views/gesture_recognizer.h"
#include "platform/views/view.h"

namespace mugzap {

class Animator;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The view the zoom scales, or nullptr: no zooming.
    virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZoomingWithViewAtScale(ScrollView&, View*, float) {}
    // The content offset changed (by a drag, a zoom or the owner).
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; decelerate: the content goes on moving (then scrollViewDidEndDecelerating follows).
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
};

class ScrollView : public View, public GestureRecognizerDelegate {
public:
    static constexpr double kZoomAnimationDuration = 0.3;

    // The animator makes the animated zooms move; without one they jump.
    static std::shared_ptr<ScrollView> make(const Rect& frame, Animator* animator = nullptr);
    ScrollView(const Rect& frame, Animator* animator);

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    // Kept within the content (0 where the content is smaller than the view).
    void setContentOffset(Point offset);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Room below the content: the offset may go this much further down.
    float contentInsetBottom() const { return contentInsetBottom_; }
    void setContentInsetBottom(float inset) { contentInsetBottom_ = inset; }
    // Whether a drag may pull the content past its ends (half as far as the finger moves),
    // springing back when the finger lifts.
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool showsIndicators() const { return showsIndicators_; }
    void setShowsIndicators(bool shows) { showsIndicators_ = shows; }

    float zoomScale() const { return zoomScale_; }
    float minimumZoomScale() const { return minimumZoomScale_; }
    float maximumZoomScale() const { return maximumZoomScale_; }
    void setMinimumZoomScale(float scale) { minimumZoomScale_ = scale; }
    void setMaximumZoomScale(float scale) { maximumZoomScale_ = scale; }
    // Scales the zooming view (within the limits), keeping the middle of what shows where it is.
    void setZoomScale(float scale, bool animated = false);
    // Zooms so that rect, in the zooming view's space, fills the view as far as the limits let it.
    void zoomToRect(const Rect& rect, bool animated);

    const PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    const PinchGestureRecognizer& pinchGestureRecognizer() const { return *pinch_; }

    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Point location) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override {
        return true;
    }

protected:
    // The content offset changed; subclasses that place content by it override this (and call it).
    virtual void contentOffsetDidChange();
    // Subclasses' makers call it once the view is shared.
    void attachRecognizers();

private:
    View* zoomingView();
    // Sets the zoom and the offset that keeps anchor (in this view's visible space) over the same content.
    void applyZoom(float scale, Point anchor);
    void endZooming();
    void panned(const PanGestureRecognizer& pan);
    void pinched(const PinchGestureRecognizer& pinch);
    // The largest offset on each axis.
    Point maximumOffset() const;

    Animator* animator_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    bool scrollEnabled_ = true;
    bool bounces_ = false;
    float contentInsetBottom_ = 0;
    bool showsIndicators_ = true;
    bool recognizersAttached_ = false;
    float zoomScale_ = 1, minimumZoomScale_ = 1, maximumZoomScale_ = 1;
    Point panStartOffset_;
    float pinchStartZoom_ = 1;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
};

}  // namespace mugzap
