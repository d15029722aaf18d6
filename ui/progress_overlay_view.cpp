/*
 * Turns a ProgressOverlay's state into views. The constructor gives the overlay a text measurer
 * and a change handler. Each change lays out the box, spinner, picture and label from the
 * overlay's layout and placement, starts a fade when the phase differs from shownPhase_, and
 * reports whether touches are blocked. The view paints the mask behind the box, and the destructor
 * clears the handler so the overlay no longer calls into it.
 */
#include "ui/progress_overlay_view.h"

#include <algorithm>

#include "platform/resources/named_image.h"
#include "platform/views/activity_indicator_view.h"
#include "platform/views/animator.h"
#include "platform/views/font_names.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"

namespace mugzap {

namespace {

// Frame sides of the picture and spinner, each centred on the point the layout gives.
constexpr float kPictureSide = 28;
constexpr float kSpinnerSide = 37;

// The box: black at 80%, its corners rounded.
class RoundedBoxView : public View {
public:
    using View::View;

protected:
    void drawContent(BitmapContext& context) const override {
        context.setFillColor({0, 0, 0, 0.8f});
        context.beginPath();
        context.addRoundedRect(bounds(), kProgressOverlayCornerRadius);
        context.fillPath();
    }
};

// The shown status and measureText both use this setup, so measured sizes match the drawn text.
std::shared_ptr<Label> statusLabel() {
    auto label = Label::make();
    label->setFont(kBoldSystemFont, kProgressOverlayFontSize);
    label->setTextColor({1, 1, 1, 1});
    label->setShadow(Color{0, 0, 0, 1}, {0, -1});
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

// None gives a default-constructed image, which layOutBox checks to hide the image view.
Image pictureFor(const ProgressOverlay& overlay) {
    switch (overlay.picture()) {
        case ProgressOverlay::Picture::Success: return imageNamed("success");
        case ProgressOverlay::Picture::Error: return imageNamed("error");
        case ProgressOverlay::Picture::Custom: return overlay.customPicture();
        case ProgressOverlay::Picture::None: break;
    }
    return {};
}

// What the box says, read out: its text, or what its picture or spinner means.
std::string accessibleStatus(const ProgressOverlay& overlay) {
    // A status that is present but empty falls through to the picture's meaning; a custom picture
    // or none reads as Busy.
    if (overlay.status() && !overlay.status()->empty()) return *overlay.status();
    switch (overlay.picture()) {
        case ProgressOverlay::Picture::Success: return "Done";
        case ProgressOverlay::Picture::Error: return "Failed";
        case ProgressOverlay::Picture::Custom:
        case ProgressOverlay::Picture::None: break;
    }
    return "Busy";
}

// The box's turn with the placement and its scale in a fade.
AffineTransform boxTransform(const ProgressOverlay& overlay, float scale) {
    // Uniform fade scale combined with the placement's rotation; e.g. scale 1.3 at angle 0 is a
    // plain 30% enlargement of the box.
    return AffineTransform::makeScale(scale, scale).concat(AffineTransform::makeRotation(overlay.placement().angle));
}

}  // namespace

std::shared_ptr<ProgressOverlayView> ProgressOverlayView::make(ProgressOverlay& overlay, Animator& animator) {
    return std::make_shared<ProgressOverlayView>(overlay, animator);
}

ProgressOverlayView::ProgressOverlayView(ProgressOverlay& overlay, Animator& animator)
    : View(Rect(0, 0, 320, 480)),
      overlay_(overlay),
      animator_(animator),
      box_(std::make_shared<RoundedBoxView>()),
      spinner_(ActivityIndicatorView::make({}, ActivityIndicatorStyle::WhiteLarge)),
      picture_(ImageView::make()),
      status_(statusLabel()) {
    // The view takes no touches itself; blocking of the screens below is reported through
    // blockingChanged_.
    setUserInteractionEnabled(false);
    // Starts hidden to agree with shownPhase_, which starts at Hidden.
    setHidden(true);
    box_->addSubview(spinner_);
    box_->addSubview(picture_);
    box_->addSubview(status_);
    addSubview(box_);
    overlay_.setMeasureText(&ProgressOverlayView::measureText);
    // The lambda captures this, which is why the destructor resets the handler.
    overlay_.setChangeHandler([this] { changed(); });
}

ProgressOverlayView::~ProgressOverlayView() { overlay_.setChangeHandler({}); }

Size ProgressOverlayView::measureText(const std::string& text, Size maxSize) {
    auto label = statusLabel();
    label->setText(text);
    return label->sizeThatFits(maxSize);
}

void ProgressOverlayView::setScreenSize(Size size) {
    setFrame(Rect({0, 0}, size));
    overlay_.setScreenSize(size);
}

bool ProgressOverlayView::isAnimatingContinuously() const { return !isHidden() && overlay_.isSpinning(); }

void ProgressOverlayView::changed() {
    layOutBox();
    // Only a new phase starts a fade; further notifications within one phase just lay the box out
    // again.
    if (overlay_.phase() != shownPhase_) showPhase(overlay_.phase());
    if (blockingChanged_) blockingChanged_(overlay_.blocksTouches());
}

void ProgressOverlayView::layOutBox() {
    const ProgressOverlayLayout& layout = overlay_.layout();
    box_->setBounds(Rect({0, 0}, layout.boxSize));
    box_->setCenter(overlay_.placement().center);
    // Spinner animation follows the overlay on every change, not only on phase changes.
    if (overlay_.isSpinning()) spinner_->startAnimating();
    else spinner_->stopAnimating();
    spinner_->setFrame(Rect(layout.spinnerCenter.x - kSpinnerSide / 2, layout.spinnerCenter.y - kSpinnerSide / 2,
                            kSpinnerSide, kSpinnerSide));
    const Image picture = pictureFor(overlay_);
    picture_->setImage(picture);
    picture_->setHidden(picture.isNull());
    picture_->setFrame(Rect(layout.imageCenter.x - kPictureSide / 2, layout.imageCenter.y - kPictureSide / 2,
                            kPictureSide, kPictureSide));
    // The label hides without a status or a layout frame, but its text is still set, to an empty
    // string when there is no status.
    status_->setHidden(!overlay_.status() || !layout.labelFrame);
    status_->setText(overlay_.status().value_or(""));
    if (layout.labelFrame) status_->setFrame(*layout.labelFrame);
    // An alert named by what it says, one role throughout, busy or done: a host exposes a change
    // of text ("Posting..." to "Posted!") as the same object renamed, which screen readers hear of.
    box_->setAccessibility(AccessibleRole::Alert, accessibleStatus(overlay_));
}

void ProgressOverlayView::showPhase(ProgressOverlay::Phase phase) {
    // Recorded first, so the next change compares against this phase even while its fade runs.
    shownPhase_ = phase;
    switch (phase) {
        case ProgressOverlay::Phase::Showing:
            // Fades in from a box 30% larger.
            setHidden(false);
            // Alpha and the 1.3 scale are set before animating, so the fade starts from them.
            setAlpha(0);
            box_->setTransform(boxTransform(overlay_, 1.3f));
            animator_.animate(*this, kProgressOverlayFadeDuration, [this] {
                setAlpha(1);
                box_->setTransform(boxTransform(overlay_, 1));
            });
            break;
        case ProgressOverlay::Phase::Dismissing:
            // Fades out to a box 20% smaller.
            animator_.animate(*this, kProgressOverlayFadeDuration, [this] {
                // The view is not hidden when this fade ends; that waits for the overlay's Hidden
                // phase.
                setAlpha(0);
                box_->setTransform(boxTransform(overlay_, 0.8f));
            });
            break;
        case ProgressOverlay::Phase::Visible:
            // Visible jumps straight to the end state, whether or not a fade-in got there.
            setHidden(false);
            setAlpha(1);
            box_->setTransform(boxTransform(overlay_, 1));
            break;
        case ProgressOverlay::Phase::Hidden: setHidden(true); break;
    }
}

void ProgressOverlayView::drawContent(BitmapContext& context) const {
    const Rect b = bounds();
    // None and Clear draw nothing, leaving the screens below as they are.
    if (overlay_.maskType() == ProgressOverlayMaskType::Black) {
        context.setFillColor({0, 0, 0, 0.5f});
        context.fillRect(b);
    } else if (overlay_.maskType() == ProgressOverlayMaskType::Gradient) {
        const Point middle{b.midX(), b.midY()};
        // Clear at the centre to 75% black at a radius of the shorter side; on 320 × 480 the
        // radius is 320, so the dark edge reaches the left and right sides.
        context.drawRadialGradient({{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0.75f}}}, middle, 0, middle,
                                   std::min(b.width(), b.height()), kGradientDrawsAfterEndLocation);
    }
}

}  // namespace mugzap
