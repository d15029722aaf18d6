// Zooming the photo: the scroll view around the canvas, the double tap in and out.
#include "editor/zira_dorev_view_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {
// A double tap at the minimum zoom aims for this many times the current scale; with a minimum of
// 0.25 the target is 1.0, the maximum that configureScrollView sets.
constexpr float kDoubleTapZoomFactor = 4;
}  // namespace

// The canvas gets the photo's size and starts zoomed out to fit it whole. For example, a 320×480
// view and a 1280×960 photo give min(0.25, 0.5) = 0.25.
void ZiraDorevViewController::configureScrollView() {
    const Size photoSize = userPhoto_.size();
    photoScrollView_->setDelegate(weak_from_this());
    photoScrollView_->setContentSize(photoSize);
    photoScrollView_->setBackgroundColor(std::nullopt);
    photoScrollView_->setShowsIndicators(false);

    // The canvas has the photo's size in points; the photo view is its first subview, tag 0.
    subviewsHolder_ = View::make(Rect({0, 0}, photoSize));
    subviewsHolder_->setContentMode(ViewContentMode::Center);
    photoView_ = ImageView::make(Rect({0, 0}, photoSize), userPhoto_);
    photoView_->setContentMode(ViewContentMode::ScaleAspectFill);
    photoView_->setTag(0);
    subviewsHolder_->addSubview(photoView_);
    photoScrollView_->addSubview(subviewsHolder_);

    const Size visible = photoScrollView_->bounds().size;
    // Never more than one screen point per photo point.
    photoScrollView_->setMaximumZoomScale(1.0f);
    // A photo with a zero side would divide by zero, so the zoom limits are left as they are.
    if (photoSize.width > 0 && photoSize.height > 0) {
        photoScrollView_->setMinimumZoomScale(
            std::min(visible.width / photoSize.width, visible.height / photoSize.height));
        photoScrollView_->setZoomScale(photoScrollView_->minimumZoomScale());
    }
    // Centring comes after the zoom, so it uses the canvas's scaled frame.
    centerScrollViewContents();
    addDoubleTapToScrollView();
}

void ZiraDorevViewController::addDoubleTapToScrollView() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    doubleTapRecognizer_ =
        std::make_shared<TapGestureRecognizer>(weakCallback(weak, &ZiraDorevViewController::handleDoubleTap));
    doubleTapRecognizer_->setNumberOfTapsRequired(2);
    photoScrollView_->addGestureRecognizer(doubleTapRecognizer_);
}

void ZiraDorevViewController::setupZoomForOrientation(InterfaceOrientation) {
    // The scroll view already has the turned screen's shape, so its (width, height) are the
    // screen's (a, b) for any orientation.
    const Size area = photoScrollView_->bounds().size;
    const Size photo = subviewsHolder_->bounds().size;
    // A canvas with no area has no scale that fits it.
    if (photo.width <= 0 || photo.height <= 0) return;
    const float a = area.width, b = area.height;
    // s1 fits the height and s2 fits the width. lo shows the whole photo and hi fills the screen.
    // For example, 480×320 against 1280×960 gives s1 = 0.333 and s2 = 0.375.
    const float s1 = b / photo.height, s2 = a / photo.width;
    const float lo = std::min(s1, s2), hi = std::max(s1, s2);
    // The minimum first, so that the zoom is not held at the old one.
    photoScrollView_->setMinimumZoomScale(lo);
    // A zoom below the fill scale falls back to the whole photo; a zoom at or above it is kept.
    if (photoScrollView_->zoomScale() < hi) photoScrollView_->setZoomScale(lo);
}

void ZiraDorevViewController::centerScrollViewContents() {
    const Size visible = photoScrollView_->bounds().size;
    Rect frame = subviewsHolder_->frame();
    // Each side that is smaller than the visible area is offset by half the spare room; a 320-wide
    // canvas in 480 points starts at x = 80.
    frame.origin.x = frame.size.width < visible.width ? (visible.width - frame.size.width) * 0.5f : 0;
    frame.origin.y = frame.size.height < visible.height ? (visible.height - frame.size.height) * 0.5f : 0;
    subviewsHolder_->setCenter({frame.midX(), frame.midY()});
}

Rect ZiraDorevViewController::zoomRectForScale(float scale, Point center) const {
    const Rect frame = subviewsHolder_->frame();
    // The scroll view zooms to a rectangle that is 1/scale of the canvas frame, centred on the tap
    // converted into canvas coordinates.
    const float w = frame.size.width / scale, h = frame.size.height / scale;
    const Point c = subviewsHolder_->convertPointFromView(center, photoScrollView_.get());
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void ZiraDorevViewController::handleDoubleTap(GestureRecognizer& recognizer) {
    exitEditMode();
    // Scrolling may have been turned off by scrollViewDidEndZoomingWithViewAtScale while a copy
    // was selected.
    photoScrollView_->setScrollEnabled(true);
    // Any zoom above the minimum counts as zoomed in, so a double tap takes it all the way back
    // out, animated.
    if (photoScrollView_->zoomScale() > photoScrollView_->minimumZoomScale()) {
        photoScrollView_->setZoomScale(photoScrollView_->minimumZoomScale(), true);
        return;
    }
    const float scale = photoScrollView_->zoomScale() * kDoubleTapZoomFactor;
    photoScrollView_->zoomToRect(zoomRectForScale(scale, recognizer.locationInView(photoScrollView_.get())), true);
}

View* ZiraDorevViewController::viewForZoomingInScrollView(ScrollView& scrollView) {
    // A null view stops pinch-zooming while scrolling is off. Otherwise the first subview, which
    // configureScrollView makes the canvas, is the one zoomed.
    if (!scrollView.isScrollEnabled() || scrollView.subviews().empty()) return nullptr;
    return scrollView.subviews().front().get();
}

// The canvas is recentred on every zoom step, not only at the end.
void ZiraDorevViewController::scrollViewDidZoom(ScrollView&) { centerScrollViewContents(); }

void ZiraDorevViewController::scrollViewDidEndZoomingWithViewAtScale(ScrollView& scrollView, View*, float) {
    // While a copy is selected, scrolling stays off after a zoom, so that drags reach the copy.
    if (isEditing()) scrollView.setScrollEnabled(false);
}

}  // namespace mugzap
