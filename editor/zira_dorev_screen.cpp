// The editor's screen: its bar and controls, the instructions, and turning
// with the window's shape.
#include "editor/zira_dorev_view_controller.h"

#include "platform/resources/named_image.h"
#include "platform/runtime/console.h"
#include "platform/runtime/weak_callback.h"
#include "platform/storage/leading_number.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"

namespace mugzap {

namespace {
// Preference key for the first-use flag; showHelpOnFirstTimeUse reads it as text and writes "NO"
// once the help has been shown.
constexpr const char* kFirstTimeUseKey = "FirstTimeUse";
// Gap between the re-bomb button and the bottom and right edges of the view, used by
// layOutControls.
constexpr float kZuriButtonMargin = 8;
// In any landscape orientation the re-bomb button is drawn at 80% size and moved down by
// kLandscapeZuriDrop; portrait goes back to the identity transform.
constexpr float kLandscapeZuriScale = 0.8f;
constexpr float kLandscapeZuriDrop = 10;
// Length in seconds of the turn that viewDidResize starts when a new size changes the orientation.
constexpr double kTurnDuration = 0.3;
}  // namespace

// Describes the screen to the host. Each bar callback holds only a weak pointer and acts only
// while barTakesTouches() allows it, so a tap during face finding, or after the editor is gone,
// does nothing; owner is the strong reference handed to the host.
Screen ZiraDorevViewController::screen() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    Screen s;
    s.window = services_.window;
    s.closeButtonTitle = "Back";
    // While the faces are being found the bar is inactive: none of its controls reach the editor.
    s.barInteraction = barInteraction_;
    s.close = [weak] {
        if (auto self = weak.lock(); self && self->barTakesTouches()) self->done();
    };
    auto share = imageButton(imageNamed("ShareButton"), imageNamed("ShareButtonPressed"), [weak] {
        if (auto self = weak.lock(); self && self->barTakesTouches()) self->pressedShare();
    });
    share->setAccessibility(AccessibleRole::Button, "Share");
    s.rightBarItems.push_back(share);
    // The title view exists only when the host supplies a factory for the upgrade button.
    if (services_.makeUpgradeButton)
        s.titleView = services_.makeUpgradeButton([weak] {
            if (auto self = weak.lock(); self && self->barTakesTouches()) self->pressedUpgrade();
        });
    s.didResize = weakCallback(weak, &ZiraDorevViewController::viewDidResize);
    s.owner = shared_from_this();
    return s;
}

// Places the re-bomb button, instructions and bar for the current view size. In a 320 by 480 view
// the button's centre sits at x = 320 − 8 − kZuriButtonSide / 2, and its y grows by
// kZuriButtonSlide while editing.
void ZiraDorevViewController::layOutControls() {
    const Size area = view_->bounds().size;
    // The re-bomb button keeps to the bottom-right corner, slid away while a copy is selected.
    const float slide = isEditing() ? kZuriButtonSlide : 0;
    zuriBtn_->setCenter({area.width - kZuriButtonMargin - kZuriButtonSide / 2,
                         area.height - kZuriButtonMargin - kZuriButtonSide / 2 + slide});
    instructionView_->setFrame(Rect({0, 0}, area));
    navigationBar_->setFrame(Rect(0, 0, area.width, kNavigationBarHeight));
    // Every subview of the bar, the loading artwork included, is stretched to the bar's bounds.
    for (const auto& artwork : navigationBar_->subviews()) artwork->setFrame(navigationBar_->bounds());
}

void ZiraDorevViewController::pressedShare() {
    // Leaves edit mode and drops the instructions at once, without the fade, before the snapshot
    // is handed on; with no share callback only these first steps happen.
    exitEditMode();
    instructionView_->setAlpha(0);
    instructionView_->setHidden(true);
    if (services_.pushShareScreen) services_.pushShareScreen(takeSnapShot());
}

// ---- Instructions ----------------------------------------------------------------------------

const char* ZiraDorevViewController::instructionArtwork() const {
    // Without a pointerOnly query the touch artwork is chosen.
    const bool mouse = services_.pointerOnly && services_.pointerOnly();
    // Reads orientation_, so code that turns the screen must set it before asking.
    if (isLandscape(orientation_)) return mouse ? "LandscapeInstructionMouse" : "LandscapeInstruction";
    return mouse ? "translucentMouse" : "translucent";
}

void ZiraDorevViewController::pressedHelp() {
    exitEditMode();
    // The device may have gained or lost its touch screen since the artwork was chosen.
    instructionView_->setImage(imageNamed(instructionArtwork()));
    view_->bringSubviewToFront(*instructionView_);
    instructionView_->setHidden(false);
    // Fades from the zero alpha that every hiding path leaves, up to fully shown.
    services_.animator->animate(*instructionView_, kEditAnimationDuration, [&] { instructionView_->setAlpha(1.0f); });
}

void ZiraDorevViewController::touchedInstructions() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    services_.animator->animate(
        *instructionView_, kEditAnimationDuration, [&] { instructionView_->setAlpha(0); },
        [weak](bool) {
            auto self = weak.lock();
            // The alpha check keeps a help request made during the fade-out from being hidden by
            // this late completion.
            if (self && self->instructionView_->alpha() == 0) self->instructionView_->setHidden(true);
        });
}

void ZiraDorevViewController::showHelpOnFirstTimeUse() {
    // Without a store nothing is remembered, and nothing shown unasked.
    if (!services_.defaults) return;
    // Kept as the preference store's text: absent or yes until the help was shown once.
    const auto firstTime = services_.defaults->stringForKey(kFirstTimeUseKey);
    // A stored value other than yes means the help was already shown once.
    if (firstTime && !isYesText(*firstTime)) return;
    // Written before the help appears, so a failed save is only logged and the help is still shown
    // this time.
    services_.defaults->setString(kFirstTimeUseKey, "NO");
    if (auto error = services_.defaults->synchronize())
        MUGZAP_LOG("Cannot save the preferences: %s", error->description.c_str());
    pressedHelp();
}

// ---- Turning the screen ----------------------------------------------------------------------

void ZiraDorevViewController::fitPhotoToScreen(InterfaceOrientation orientation) {
    // Zoom and centring move the selected copy on screen, so the selection overlay is placed again
    // from its new frame.
    setupZoomForOrientation(orientation);
    centerScrollViewContents();
    if (isEditing() && pickedImageView_) showOverlayWithFrame(pickedImageView_->frame());
}

// Turning is refused until the loading artwork is hidden, which happens only after detection found
// at least two faces.
bool ZiraDorevViewController::shouldAutorotate() const { return stillImageView_ && stillImageView_->isHidden(); }

bool ZiraDorevViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    // Upside-down portrait is never accepted, even after loading.
    return shouldAutorotate() && orientation != InterfaceOrientation::PortraitUpsideDown;
}

void ZiraDorevViewController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation,
                                                                        double duration) {
    // orientation_ is set after the animation starts but before instructionArtwork() is called
    // below, so the new artwork matches the new orientation.
    services_.animator->animate(*view_, duration, [&] { fitPhotoToScreen(orientation); });
    orientation_ = orientation;
    if (orientation == InterfaceOrientation::Portrait) {
        instructionView_->setImage(imageNamed(instructionArtwork()));
        zuriBtn_->setTransform(AffineTransform::identity());
    } else if (isLandscape(orientation)) {
        instructionView_->setImage(imageNamed(instructionArtwork()));
        zuriBtn_->setTransform(
            AffineTransform::makeScale(kLandscapeZuriScale, kLandscapeZuriScale).translated(0, kLandscapeZuriDrop));
    }
}

void ZiraDorevViewController::viewDidResize(Size size) {
    // Empty or negative sizes, and a size equal to the current bounds, change nothing.
    if (!view_ || size.width <= 0 || size.height <= 0 || size == view_->bounds().size) return;
    // Wider than tall counts as LandscapeLeft, anything else as Portrait: 480 by 320 turns to
    // landscape, while a square stays portrait.
    const InterfaceOrientation turned =
        size.width > size.height ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
    // While the photo loads the screen keeps its shape (the host letterboxes it).
    if (turned != orientation_ && !shouldAutorotateToInterfaceOrientation(turned)) return;
    if (services_.window) services_.window->setFrame(Rect({0, 0}, size));
    view_->setFrame(Rect({0, 0}, size));
    photoScrollView_->setFrame(Rect({0, 0}, size));
    photoScrollView_->setContentOffset(photoScrollView_->contentOffset());
    layOutControls();
    // Only a change of orientation animates the turn; a resize within the same shape just refits
    // the photo.
    if (turned != orientation_) willAnimateRotationToInterfaceOrientation(turned, kTurnDuration);
    else fitPhotoToScreen(orientation_);
}

}  // namespace mugzap
