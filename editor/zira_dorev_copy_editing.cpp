// Selecting and editing a pasted copy: the tap that picks it, the marching
// outline and delete button, dragging, pinching, turning, mirroring, deleting.
#include "editor/zira_dorev_view_controller.h"

#include <algorithm>
#include <cmath>

#include "imaging/rotation_methods.h"
#include "platform/resources/named_image.h"
#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {
const Color kWhite{1, 1, 1, 1};
constexpr const char* kMarchingDashesKey = "linePhase";
constexpr float kMarqueLineWidth = 2.0f;
constexpr float kMarqueDashOn = 10, kMarqueDashOff = 5;
constexpr double kMarchDuration = 0.5;
}  // namespace

// Matches the touched view by pointer against copies_, so taps on anything else do nothing.
// Outside editing, a tap selects the copy. While editing, tapping the picked copy mirrors it, and
// tapping another copy only leaves edit mode without selecting it.
void ZiraDorevViewController::tapped(GestureRecognizer& recognizer) {
    auto* tappedView = recognizer.view();
    std::shared_ptr<ImageView> copy;
    for (const PastedCopy& candidate : copies_)
        if (candidate.view.get() == tappedView) copy = candidate.view;
    if (!copy) return;
    if (!isEditing()) return selectCopy(copy);
    if (copy == pickedImageView_) flipZara(*copy);
    else exitEditMode();
}

// showOverlayWithFrame uses marque_ and deleteButton_, so createMarque must have run first.
// labelCopies comes last so that the new pick is read as selected.
void ZiraDorevViewController::selectCopy(const std::shared_ptr<ImageView>& copy) {
    showHideZuriButton(false);
    showOverlayWithFrame(copy->frame());
    deleteButton_->setHidden(false);
    photoScrollView_->setScrollEnabled(false);
    pickedImageView_ = copy;
    addGestureRecognizersForMainView();
    labelCopies();
}

// Numbers copies from 1 in copies_ order. The second of three, picked and mirrored, reads "Pasted
// face 2 of 3" with "Selected, mirrored".
void ZiraDorevViewController::labelCopies() {
    const std::size_t count = copies_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PastedCopy& copy = copies_[i];
        const bool selected = isEditing() && copy.view == pickedImageView_;
        std::string state = selected ? "Selected" : "Not selected";
        if (copy.mirrored) state += ", mirrored";
        copy.view->setAccessibility(AccessibleRole::Button,
                                    "Pasted face " + std::to_string(i + 1) + " of " + std::to_string(count), state);
    }
}

void ZiraDorevViewController::tappedOnMainView(GestureRecognizer&) { exitEditMode(); }

void ZiraDorevViewController::move(PanGestureRecognizer& recognizer) {
    if (!pickedImageView_) return;
    // Measured in the canvas, so that the copy stays under the finger at any zoom.
    const Point t = recognizer.translationInView(subviewsHolder_.get());
    // The translation adds up from the start of the gesture, so the centre is the start centre
    // plus t. For example, (100, 50) with t (20, -10) becomes (120, 40).
    if (recognizer.state() == GestureRecognizer::State::Began) {
        firstX_ = pickedImageView_->center().x;
        firstY_ = pickedImageView_->center().y;
    }
    pickedImageView_->setCenter({static_cast<float>(firstX_ + t.x), static_cast<float>(firstY_ + t.y)});
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::scale(PinchGestureRecognizer& recognizer) {
    if (!pickedImageView_) return;
    // The reset makes the first step of each pinch count from 1.0.
    if (recognizer.state() == GestureRecognizer::State::Began) lastScale_ = 1.0;
    // Additive steps of the gesture's scale, not ratios.
    const double s = recognizer.scale();
    // f is 1 plus the change in scale, not the ratio. Going from 1.0 to 1.1 gives 1.1, and then
    // going from 1.1 to 1.2 gives 1.1 again, where the ratio would be about 1.09.
    const auto f = static_cast<float>(1.0 - (lastScale_ - s));
    pickedImageView_->setTransform(pickedImageView_->transform().scaled(f, f));
    lastScale_ = s;
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::rotate(RotationGestureRecognizer& recognizer) {
    // The reset happens before the null check, so the next gesture never starts from a leftover
    // angle even without a picked copy.
    if (recognizer.state() == GestureRecognizer::State::Ended) {
        lastRotation_ = 0;
        return;
    }
    if (!pickedImageView_) return;
    const double rho = recognizer.rotation();
    // Turns by the change since the last call: last 0.2 and rho 0.3 turn the copy by 0.1 rad.
    const double delta = 0.0 - (lastRotation_ - rho);
    pickedImageView_->setTransform(pickedImageView_->transform().rotated(static_cast<float>(delta)));
    lastRotation_ = rho;
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::flipZara(ImageView& copy) {
    copy.setImage(imaging::flipImage(copy.image()));
    // Remembered, so that the copy stays mirrored when it is pasted again matched or plain.
    for (PastedCopy& pasted : copies_)
        if (pasted.view.get() == &copy) pasted.mirrored = !pasted.mirrored;
    labelCopies();
}

void ZiraDorevViewController::exitEditMode() {
    // Without marque_, nothing was ever selected, so there is nothing to undo.
    if (!marque_) return;
    if (isEditing()) {
        hideMarque();
        // The zuri button slides back only when it was slid away, which keeps its up and down
        // moves paired with selectCopy.
        showHideZuriButton(true);
    }
    photoScrollView_->setScrollEnabled(true);
    // Removes every recognizer on view_: the pan, pinch, rotation and tap added on selection.
    removeGestureRecognizersFromHolderView();
    labelCopies();
}

// Made once and reused. It is hidden and ignores touches so taps reach the copies beneath it.
void ZiraDorevViewController::createMarque() {
    if (!marque_) {
        marque_ = ShapeView::make();
        marque_->setFillColor(std::nullopt);
        marque_->setStrokeColor(kWhite);
        marque_->setLineWidth(kMarqueLineWidth);
        marque_->setLineJoin(LineJoin::Round);
        marque_->setLineDashPattern({kMarqueDashOn, kMarqueDashOff});
        marque_->setBounds({});
        marque_->setHidden(true);
        marque_->setUserInteractionEnabled(false);
        view_->addSubview(marque_);
    }
    keepDashesMarching();
    if (!deleteButton_) createDeleteButton();
}

void ZiraDorevViewController::keepDashesMarching() {
    // Adds the animation only when it is absent, so calling this before each show never stacks
    // duplicates. The span 15 equals one dash plus one gap, so the pattern lines up again at each
    // step.
    if (!marque_->animationForKey(kMarchingDashesKey))
        marque_->addAnimation(kMarchingDashesKey, {0, kMarqueDashOn + kMarqueDashOff, kMarchDuration, true});
}

void ZiraDorevViewController::createDeleteButton() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    // The callback holds the controller weakly, so the button does not keep it alive.
    deleteButton_ = imageButton(imageNamed("XButton"), imageNamed("XButtonPressed"),
                                weakCallback(weak, &ZiraDorevViewController::onDeleteBtnTap));
    deleteButton_->setBounds(Rect(0, 0, kDeleteButtonSide, kDeleteButtonSide));
    // Drawn at 37.5 points, it takes touches in a finger's width around that.
    deleteButton_->setMinimumHitSide(kMinimumHitSide);
    deleteButton_->setAccessibility(AccessibleRole::Button, "Delete", "Deletes the selected face");
    deleteButton_->setHidden(true);
    view_->addSubview(deleteButton_);
}

Rect ZiraDorevViewController::canvasRectInMainView(const Rect& rect) const {
    const Point a = subviewsHolder_->convertPointToView(rect.origin, view_.get());
    const Point b = subviewsHolder_->convertPointToView({rect.maxX(), rect.maxY()}, view_.get());
    // Both corners are converted and sorted, so a mirroring transform still gives a positive size.
    // For example, a (50, 80) and b (10, 20) give (10, 20, 40, 60).
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void ZiraDorevViewController::showOverlayWithFrame(const Rect& frame) {
    const Rect r = canvasRectInMainView(frame);
    marque_->setBounds(r);
    marque_->setCenter({r.midX(), r.midY()});
    marque_->setPath(r);
    keepDashesMarching();
    marque_->setHidden(false);
    // The delete button is centred on the copy's origin corner, converted to view_.
    moveDeleteButton(subviewsHolder_->convertPointToView(frame.origin, view_.get()));
}

void ZiraDorevViewController::hideMarque() {
    marque_->setHidden(true);
    deleteButton_->setHidden(true);
}

void ZiraDorevViewController::moveDeleteButton(Point point) { deleteButton_->setCenter(point); }

void ZiraDorevViewController::showHideZuriButton(bool show) {
    // A negative dy moves the button up, back from where selection slid it.
    const float dy = show ? -kZuriButtonSlide : kZuriButtonSlide;
    services_.animator->animate(*view_, kEditAnimationDuration, [&] {
        zuriBtn_->setCenter({zuriBtn_->center().x, zuriBtn_->center().y + dy});
    });
}

void ZiraDorevViewController::addGestureRecognizersForMainView() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    auto pan = std::make_shared<PanGestureRecognizer>(
        weakCallbackAs<PanGestureRecognizer>(weak, &ZiraDorevViewController::move));
    // A single touch, so two-finger gestures go to pinch and rotation instead.
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    auto pinch = std::make_shared<PinchGestureRecognizer>(
        weakCallbackAs<PinchGestureRecognizer>(weak, &ZiraDorevViewController::scale));
    auto rotation = std::make_shared<RotationGestureRecognizer>(
        weakCallbackAs<RotationGestureRecognizer>(weak, &ZiraDorevViewController::rotate));
    auto tap = std::make_shared<TapGestureRecognizer>(weakCallback(weak, &ZiraDorevViewController::tappedOnMainView));
    // A single tap waits until a double tap is ruled out.
    tap->requireGestureRecognizerToFail(doubleTapRecognizer_);
    for (const std::shared_ptr<GestureRecognizer>& r :
         std::initializer_list<std::shared_ptr<GestureRecognizer>>{pan, pinch, rotation, tap}) {
        r->setDelegate(weak);
        view_->addGestureRecognizer(r);
    }
}

void ZiraDorevViewController::removeGestureRecognizersFromHolderView() {
    const auto recognizers = view_->gestureRecognizers();
    for (const auto& r : recognizers) view_->removeGestureRecognizer(*r);
}

bool ZiraDorevViewController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point location) {
    // Converts the touch into view_'s coordinates.
    const Point p = view_->convertPointFromView(location, nullptr);
    // A hidden delete button does not take touches, so it cannot block a copy under its old place.
    // The drawn button's frame: its wider tap margin may lie over a small copy, which must stay draggable.
    if (deleteButton_ && !deleteButton_->isHidden() && deleteButton_->frame().contains(p)) return false;
    // Touches on the zuri button are left to the button itself.
    return !zuriBtn_->frame().contains(p);
}

bool ZiraDorevViewController::gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                                                 GestureRecognizer&) {
    const bool panOrTap = dynamic_cast<PanGestureRecognizer*>(&recognizer) != nullptr ||
                          dynamic_cast<TapGestureRecognizer*>(&recognizer) != nullptr;
    // Pans and taps run alone. Pinch and rotation may run together, so a copy can be scaled and
    // turned in one gesture.
    return !panOrTap;
}

void ZiraDorevViewController::onDeleteBtnTap() {
    Alert alert{"Delete Zara?", "Are you sure you want to delete this face?", "Cancel", {"Delete"}, kDeleteAlertTag};
    // Only asks for confirmation. The alert carries kDeleteAlertTag and this controller as its
    // weakly held handler.
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::deletePickedCopy() {
    if (!pickedImageView_) return;
    const auto picked = std::find_if(copies_.begin(), copies_.end(),
                                     [&](const PastedCopy& copy) { return copy.view == pickedImageView_; });
    if (picked != copies_.end()) {
        // Looked up before erase, since erasing frees the entry. The covered face's shrink is
        // animated back to identity.
        View& covered = *faces_[picked->coveredFace].inPlace;
        services_.animator->animate(covered, kEditAnimationDuration,
                                    [&] { covered.setTransform(AffineTransform::identity()); });
        // Erasing shifts the indices of later entries in copies_.
        copies_.erase(picked);
    }
    // Removed from the screen even when it was not found in copies_.
    pickedImageView_->removeFromSuperview();
    exitEditMode();
}

}  // namespace mugzap
