/*
 * Scrolls by moving its own bounds' origin, and zooms by scaling the view its delegate names. Pan
 * and pinch recognizers, attached once the view is shared, feed panned and pinched. setZoomScale
 * and zoomToRect reach the same applyZoom, directly or through the animator, and endZooming
 * reports the end of a zoom to the delegate. Offsets go through setContentOffset's clamp, except
 * the rubber-band pull during a drag, and each actual change calls contentOffsetDidChange so the
 * delegate hears of it.
 */
#include "platform/views/scroll_view.h"

#include <algorithm>

#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"

namespace mugzap {

// The recognizers are attached only here: shared_from_this needs an owning shared_ptr, which the
// constructor does not have yet.
std::shared_ptr<ScrollView> ScrollView::make(const Rect& frame, Animator* animator) {
    auto view = std::make_shared<ScrollView>(frame, animator);
    view->attachRecognizers();
    return view;
}

ScrollView::ScrollView(const Rect& frame, Animator* animator) : View(frame), animator_(animator) {
    // Clipping keeps content outside the visible part of the content from being drawn.
    setClipsToBounds(true);
}

void ScrollView::attachRecognizers() {
    // The guard stops a subclass's maker that also calls this from adding a second pan and pinch.
    if (recognizersAttached_) return;
    recognizersAttached_ = true;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    // The callbacks are built from a weak_ptr to the view rather than from this.
    pan_ = std::make_shared<PanGestureRecognizer>(weakCallbackAs<PanGestureRecognizer>(weak, &ScrollView::panned));
    // One finger pans, so two-finger touches are left to the pinch.
    pan_->setMaximumNumberOfTouches(1);
    pinch_ =
        std::make_shared<PinchGestureRecognizer>(weakCallbackAs<PinchGestureRecognizer>(weak, &ScrollView::pinched));
    for (const std::shared_ptr<GestureRecognizer>& r :
         {std::shared_ptr<GestureRecognizer>(pan_), std::shared_ptr<GestureRecognizer>(pinch_)}) {
        r->setDelegate(weak);
        addGestureRecognizer(r);
    }
}

Point ScrollView::maximumOffset() const {
    const Size visible = bounds().size;
    // Content 320x600 in a 320x436 view with a bottom inset of 50 gives a largest y of 214.
    // Content smaller than the view gives 0.
    return {std::max(0.0f, contentSize_.width - visible.width),
            std::max(0.0f, contentSize_.height + contentInsetBottom_ - visible.height)};
}

void ScrollView::setContentOffset(Point offset) {
    const Point most = maximumOffset();
    const Point clamped{std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
    // An unchanged offset neither sets the bounds nor notifies the delegate.
    if (clamped == bounds().origin) return;
    setBounds(Rect(clamped, bounds().size));
    contentOffsetDidChange();
}

void ScrollView::contentOffsetDidChange() {
    if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(*this);
}

View* ScrollView::zoomingView() {
    auto delegate = delegate_.lock();
    return delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(float scale, Point anchor) {
    View* zoom = zoomingView();
    if (!zoom) return;
    // A minimum above the maximum (content smaller than the view at full size) wins.
    scale = std::min(std::max(scale, minimumZoomScale_), std::max(minimumZoomScale_, maximumZoomScale_));
    const Point offset = contentOffset();
    // The content point under the anchor, in the zooming view's own space.
    const Point under = zoom->convertPointFromView({offset.x + anchor.x, offset.y + anchor.y}, this);
    zoomScale_ = scale;
    zoom->setTransform(AffineTransform::makeScale(scale, scale));
    const Size zoomed{zoom->bounds().size.width * scale, zoom->bounds().size.height * scale};
    // Centring at half the scaled size puts the scaled frame's corner at the content's origin, and
    // the content size becomes that scaled size.
    zoom->setCenter({zoomed.width / 2, zoomed.height / 2});
    contentSize_ = zoomed;
    // The delegate hears of the zoom before the offset is set, and the frame origin is read after
    // it, so any move the delegate makes is taken into account.
    if (auto delegate = delegate_.lock()) delegate->scrollViewDidZoom(*this);
    const Point origin = zoom->frame().origin;
    // For example, with the anchor at (100,100), under at (50,50), scale 2 and the frame at (0,0),
    // the offset is 50*2-100 = 0 on each axis, then clamped.
    setContentOffset({origin.x + under.x * scale - anchor.x, origin.y + under.y * scale - anchor.y});
}

void ScrollView::endZooming() {
    if (auto delegate = delegate_.lock())
        delegate->scrollViewDidEndZoomingWithViewAtScale(*this, zoomingView(), zoomScale_);
}

void ScrollView::setZoomScale(float scale, bool animated) {
    // Zooms about the middle of the visible area.
    const Point middle{bounds().size.width / 2, bounds().size.height / 2};
    if (!animated || !animator_) {
        applyZoom(scale, middle);
        endZooming();
        return;
    }
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    animator_->animate(
        *this, kZoomAnimationDuration, [&] { applyZoom(scale, middle); },
        [weak](bool) {
            if (auto self = weak.lock()) self->endZooming();
        });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    // A rect with no width or height is ignored, which also avoids dividing by zero.
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    const Size visible = bounds().size;
    // The smaller ratio makes the whole rect fit: a 320x480 view and a 100x100 rect give 3.2.
    // applyZoom may limit it further.
    const float scale = std::min(visible.width / rect.size.width, visible.height / rect.size.height);
    auto changes = [this, rect, scale, visible] {
        applyZoom(scale, {visible.width / 2, visible.height / 2});
        View* zoom = zoomingView();
        if (!zoom) return;
        const Point origin = zoom->frame().origin;
        // Uses zoomScale_, the limited scale, to centre the rect's middle in the view.
        setContentOffset({origin.x + rect.midX() * zoomScale_ - visible.width / 2,
                          origin.y + rect.midY() * zoomScale_ - visible.height / 2});
    };
    if (!animated || !animator_) {
        changes();
        endZooming();
        return;
    }
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    animator_->animate(*this, kZoomAnimationDuration, changes, [weak](bool) {
        if (auto self = weak.lock()) self->endZooming();
    });
}

bool ScrollView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Point) {
    // The pinch is refused only when nothing zooms; scrollEnabled_ governs the pan and not the
    // pinch.
    if (&recognizer == pinch_.get()) return zoomingView() != nullptr;
    return scrollEnabled_;
}

void ScrollView::panned(const PanGestureRecognizer& pan) {
    auto delegate = delegate_.lock();
    if (pan.state() == GestureRecognizer::State::Began) {
        // The start offset is kept so each translation is measured from it.
        panStartOffset_ = contentOffset();
        if (delegate) delegate->scrollViewWillBeginDragging(*this);
    }
    if (pan.state() == GestureRecognizer::State::Cancelled && delegate)
        delegate->scrollViewDidEndDraggingWillDecelerate(*this, false);
    if (pan.state() != GestureRecognizer::State::Changed && pan.state() != GestureRecognizer::State::Ended) return;
    const Point moved = pan.translationInView(this);
    const Point wanted{panStartOffset_.x - moved.x, panStartOffset_.y - moved.y};
    // The pull past the ends applies only while the finger moves. Ended falls through to
    // setContentOffset, whose clamp springs the content back.
    if (bounces_ && pan.state() == GestureRecognizer::State::Changed) {
        // Past an end the content follows the finger at half speed.
        const Point most = maximumOffset();
        auto rubber = [](float value, float high) {
            // With high 200, a wanted 240 gives 220 and a wanted -30 gives -15.
            return value < 0 ? value / 2 : value > high ? high + (value - high) / 2 : value;
        };
        const Point pulled{rubber(wanted.x, most.x), rubber(wanted.y, most.y)};
        if (pulled != bounds().origin) {
            setBounds(Rect(pulled, bounds().size));
            contentOffsetDidChange();
        }
        return;
    }
    setContentOffset(wanted);
    // The content stops where the finger left it: there is no deceleration.
    if (pan.state() == GestureRecognizer::State::Ended && delegate)
        delegate->scrollViewDidEndDraggingWillDecelerate(*this, false);
}

void ScrollView::pinched(const PinchGestureRecognizer& pinch) {
    switch (pinch.state()) {
        // A pinch's scale is relative to its start, so it multiplies the zoom at Began: a zoom of
        // 2 times a pinch of 1.5 gives 3.
        case GestureRecognizer::State::Began: pinchStartZoom_ = zoomScale_; break;
        case GestureRecognizer::State::Changed:
        case GestureRecognizer::State::Ended: {
            const Point at = pinch.locationInView(this);
            const Point offset = contentOffset();
            // locationInView(this) is in bounds space, which includes the offset, so the offset is
            // subtracted to give the visible-space anchor that applyZoom takes.
            applyZoom(pinchStartZoom_ * pinch.scale(), {at.x - offset.x, at.y - offset.y});
            if (pinch.state() == GestureRecognizer::State::Ended) endZooming();
            break;
        }
        default: break;
    }
}

}  // namespace mugzap
