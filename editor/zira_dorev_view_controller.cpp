/*
 * Runs the face-bombing editor from loading to sharing. viewDidLoad normalises the photo, starts
 * face detection on a worker and builds the views with the bar and re-bomb button inactive. The
 * worker finds, orders and cuts out the faces, then posts detectionEnded to the main queue, which
 * adds one view per face and, when there are at least two, enables the controls and runs the first
 * bombing. Each bombing (cloneFaces) removes the previous copies, pastes the current source face
 * over every target face under a white flash, and advances the source index. Alerts return through
 * alertViewDidDismissWithButtonIndex by tag, and snapshots render subviewsHolder_ to JPEG.
 */
#include "editor/zira_dorev_view_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analytics/usage_analytics.h"
#include "editor/face_geometry.h"
#include "imaging/rotation_methods.h"
#include "imaging/seamless_paste.h"
#include "platform/host/url_opening.h"
#include "platform/resources/named_image.h"
#include "platform/resources/resources.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/weak_callback.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {

// Preference key for the count of bombings; it is read in viewDidLoad and rewritten on every
// cloneFaces.
constexpr const char* kZuriPressesKey = "numberOfZuriPresses";
constexpr const char* kSisterAppUrl = "mugzaptrade://";
// The sister app's store identifier.
constexpr const char* kSisterAppItunesId = "651409413";
// Limit passed to scaleAndRotateImage for the photo being edited, once, before detection starts.
constexpr int kMaxResolutionForEditing = 1000000;
// Limit passed to scaleAndRotateImage for the rendered snapshot before it is encoded.
constexpr int kMaxResolutionForSharing = 1024;
constexpr float kSharedJpegQuality = 0.8f;
// Each covered face shrinks to 90% of its size while a copy flies over it.
constexpr float kCoveredFaceScale = 0.9f;

const Color kWhite{1, 1, 1, 1};

// Formats a rect for the log as {{x, y}, {width, height}}; Rect(0, 0, 320, 480) gives {{0, 0},
// {320, 480}}. Text longer than the 96-byte buffer is cut short.
std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return text;
}

// Returns an empty Image both when the resource cannot be found and when the file cannot be read,
// so callers get no error.
Image loadArtwork(const std::string& name, const std::string& type) {
    const auto path = pathForResource(name, type);
    if (path.empty()) return {};
    auto image = readImageFile(path);
    return image ? image.value() : Image();
}

}  // namespace

// Building the editor inside a shared_ptr is what lets weak_from_this and shared_from_this, used
// by every callback below, refer to this editor.
std::shared_ptr<ZiraDorevViewController> ZiraDorevViewController::initWithImage(Image image, EditorServices services) {
    return std::shared_ptr<ZiraDorevViewController>(new ZiraDorevViewController(std::move(image), std::move(services)));
}

ZiraDorevViewController::ZiraDorevViewController(Image image, EditorServices services)
    : services_(std::move(services)), userPhoto_(std::move(image)) {}

// The view tree and the flash view may still be held by the window, so both are detached here.
ZiraDorevViewController::~ZiraDorevViewController() {
    if (flashView_) flashView_->removeFromSuperview();
    if (view_) view_->removeFromSuperview();
}

void ZiraDorevViewController::viewDidLoad() {
    // Normalised before showProgress copies it, so detection, the cut-outs and blending all work
    // on the same pixels.
    userPhoto_ = imaging::scaleAndRotateImage(userPhoto_, kMaxResolutionForEditing);
    totalNumberOfFaces_ = 0;
    currentZaraIdx_ = 0;
    faces_.clear();
    copies_.clear();
    // Faces are looked for while the screen is built: detection ends on the main queue, after this returns.
    showProgress();

    // Without a window the screen is laid out at 320 by 480.
    const Rect screen = services_.window ? services_.window->bounds() : Rect(0, 0, 320, 480);
    view_ = View::make(screen);
    view_->setBackgroundColor(Color{0, 0, 0, 1});

    photoScrollView_ = ScrollView::make(view_->bounds(), services_.animator);
    view_->addSubview(photoScrollView_);
    configureScrollView();

    // Loading artwork on the navigation bar; the bar and the re-bomb button wait for detection.
    navigationBar_ = View::make(Rect(0, 0, screen.width(), kNavigationBarHeight));
    stillImageView_ = ImageView::make(navigationBar_->bounds(), loadArtwork("loading", "png"));
    stillLogoView_ = ImageView::make(navigationBar_->bounds(), loadArtwork("bombing", "png"));
    stillLogoView_->setContentMode(ViewContentMode::ScaleAspectFit);
    stillImageView_->setAccessibility(AccessibleRole::ProgressIndicator, "Finding faces...");
    navigationBar_->addSubview(stillImageView_);
    navigationBar_->addSubview(stillLogoView_);
    // Both the bar view and the bar's interaction stay off until hideStillImage turns them on
    // after enough faces are found.
    navigationBar_->setUserInteractionEnabled(false);
    barInteraction_->setEnabled(false);
    view_->addSubview(navigationBar_);
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    zuriBtn_ = imageButton(imageNamed("rebomb1"), imageNamed("rebomb1highlighted"),
                           weakCallback(weak, &ZiraDorevViewController::onSwitchBtnTap));
    zuriBtn_->setBounds(Rect(0, 0, kZuriButtonSide, kZuriButtonSide));
    // The re-bomb button ignores taps until hideStillImage enables it, so no bombing can start
    // before the faces exist.
    zuriBtn_->setUserInteractionEnabled(false);
    zuriBtn_->setAccessibility(AccessibleRole::Button, "Re-bomb", "Pastes the next face over the others");
    view_->addSubview(zuriBtn_);
    createMarque();

    // Created transparent and hidden; pressedHelp fades it in and touchedInstructions fades it
    // out.
    instructionView_ = ImageView::make(view_->bounds(), imageNamed(instructionArtwork()));
    instructionView_->setContentMode(ViewContentMode::ScaleAspectFit);
    // One even veil over the whole screen, whatever the shape: the artwork only carries the words.
    instructionView_->setBackgroundColor(kInstructionVeil);
    instructionView_->setAlpha(0);
    instructionView_->setHidden(true);
    instructionView_->setAccessibility(AccessibleRole::Button, "Tap anywhere to start",
                                       "Instructions: tap a pasted face to select it, drag to move it, pinch to "
                                       "resize it, twist to turn it, tap it again to mirror it");
    instructionView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->touchedInstructions();
    }));
    view_->addSubview(instructionView_);
    // Keys go to handleKey only while the editor is alive; once it is gone every key is reported
    // as unhandled.
    view_->setKeyHandler([weak](const KeyPress& key, const KeyTarget& target) {
        auto self = weak.lock();
        return self && self->handleKey(key, target);
    });
    layOutControls();

    // Without a preference store the count starts from zero each time and is never saved.
    numberOfZuriPresses_ = services_.defaults ? services_.defaults->integerForKey(kZuriPressesKey) : 0;
    initSound();
}

// With no audio service, or no loadable sound file, audioPlayer_ stays empty and cloneFaces plays
// nothing.
void ZiraDorevViewController::initSound() {
    if (!services_.audio) return;
    const auto path = pathForResource("explosionSound", "wav");
    // A sound that cannot be loaded leaves the bombing silent.
    audioPlayer_ = path.empty() ? nullptr : services_.audio->makePlayer(path);
    if (audioPlayer_) {
        audioPlayer_->prepareToPlay();
        audioPlayer_->setNumberOfLoops(0);
    }
}

void ZiraDorevViewController::showProgress() {
    // The worker gets its own copies of what it reads; a closed editor is not kept alive for it.
    auto work = [editor = weak_from_this(), queue = services_.mainQueue, photo = userPhoto_,
                 detect = services_.detectFaces]() mutable {
        launchExecution(std::move(editor), *queue, std::move(photo), loadArtwork("maskBig", "png"), std::move(detect));
    };
    // The host may supply its own worker; otherwise the work runs on a detached thread.
    if (services_.startWorker) services_.startWorker(std::move(work));
    else detachNewThread(std::move(work));
}

// Runs on the worker, including loading the mask. With no detector the list is empty, which leads
// to the not-enough-faces alert.
void ZiraDorevViewController::launchExecution(std::weak_ptr<ZiraDorevViewController> editor, MainQueue& mainQueue,
                                              Image photo, Image mask,
                                              std::function<std::vector<DetectedFace>(const Image&)> detectFaces) {
    const std::vector<DetectedFace> detected = detectFaces ? detectFaces(photo) : std::vector<DetectedFace>{};
    auto found = findFaces(photo, detected, mask);
    // The result is delivered on the main queue and only if the editor still exists.
    mainQueue.async([editor = std::move(editor), found = std::move(found)]() mutable {
        if (auto self = editor.lock()) self->detectionEnded(std::move(found));
    });
}

std::vector<ZiraDorevViewController::FoundZara> ZiraDorevViewController::findFaces(
    const Image& photo, const std::vector<DetectedFace>& detected, const Image& mask) {
    std::vector<editor::FaceFeature> features;
    for (const DetectedFace& face : detected)
        features.push_back({face.bounds, face.leftEyePosition, face.rightEyePosition});
    // Sorting left to right fixes the face indices that cloneFaces, targetList and nextSource work
    // with.
    features = editor::sortedLeftToRight(std::move(features));

    MUGZAP_LOG("num of features: %d", static_cast<int>(features.size()));
    const float photoHeight = photo.size().height;
    std::vector<FoundZara> found;
    for (const editor::FaceFeature& feature : features) {
        MUGZAP_LOG("zaraFeature.bounds: %s", describe(feature.bounds).c_str());
        const float theta = editor::zaraAngle(feature.leftEyePosition, feature.rightEyePosition);
        // The angle is logged in degrees: theta times 180 over pi.
        MUGZAP_LOG("ANGLE: %f", static_cast<double>(theta * 180.0f) / std::numbers::pi);
        const Rect rect = editor::zaraRectangle(feature.bounds, photoHeight);
        // Each found face carries its rectangle in the photo, a tag for its angle and its cut-out
        // images.
        found.push_back({rect, editor::angleTag(theta), editor::makeZaraCutouts(photo, rect, theta, mask)});
    }
    return found;
}

void ZiraDorevViewController::detectionEnded(std::vector<FoundZara> found) {
    // Closed while the faces were being found: the result is dropped and nothing more happens.
    if (closed_) {
        loading_ = false;
        return;
    }
    // Views are added even when fewer than two faces were found; hideStillImage then shows the
    // alert instead of bombing.
    addZaraViews(found);
    hideStillImage();
}

// For each found face, holder is never added to the view tree: it only records the face's frame
// and centre, used as the landing place of copies. inPlace is the visible cut-out laid over the
// face in subviewsHolder_.
void ZiraDorevViewController::addZaraViews(const std::vector<FoundZara>& found) {
    for (const FoundZara& zara : found) {
        const float w = zara.rect.size.width, h = zara.rect.size.height;
        auto holder = View::make();
        holder->setBounds(Rect(0, 0, w, h));
        holder->setCenter(editor::zaraCenter(zara.rect));

        // The cut-out exactly over the face, leaning like it.
        auto inPlace = ImageView::make(holder->frame());
        inPlace->setContentMode(ViewContentMode::ScaleAspectFill);
        inPlace->setClipsToBounds(true);
        inPlace->setUserInteractionEnabled(false);
        // The tag records the face's angle on its view.
        inPlace->setTag(zara.angleTag);
        auto cutoutView = ImageView::make(Rect(0, 0, w, h), zara.cutouts.cutout);
        cutoutView->setAlpha(1.0f);
        cutoutView->setClipsToBounds(true);
        cutoutView->setUserInteractionEnabled(false);
        inPlace->addSubview(cutoutView);

        subviewsHolder_->addSubview(inPlace);
        // Stored in found order, so faces_ indices follow the left-to-right order of the
        // detection.
        faces_.push_back({zara.angleTag, zara.cutouts.upright, holder, inPlace});
    }
    for (const Face& face : faces_) MUGZAP_LOG("iv.frame: %s", describe(face.inPlace->frame()).c_str());
    // faces_ was cleared in viewDidLoad, so this count matches the entries in faces_.
    totalNumberOfFaces_ = static_cast<int>(found.size());
}

void ZiraDorevViewController::hideStillImage() {
    loading_ = false;
    // Too few faces: the loading artwork and the inactive bar stay until the alert closes the editor.
    if (totalNumberOfFaces_ <= 1) {
        showNotEnoughFacesAlert();
        return;
    }
    animateFlashView();
    // Both loading artworks are made transparent and hidden, which also lets shouldAutorotate
    // allow turning from now on.
    for (const auto& artwork : {stillImageView_, stillLogoView_}) {
        artwork->setAlpha(0);
        artwork->setHidden(true);
    }
    navigationBar_->setUserInteractionEnabled(true);
    barInteraction_->setEnabled(true);
    zuriBtn_->setUserInteractionEnabled(true);
    // A screen opened in a wide window is a landscape one from the start: it turns once it may.
    const Size area = view_->bounds().size;
    if (area.width > area.height && !isLandscape(orientation_))
        willAnimateRotationToInterfaceOrientation(InterfaceOrientation::LandscapeLeft, 0);
}

void ZiraDorevViewController::showNotEnoughFacesAlert() {
    Alert alert{"Error!", "Two or more faces needed for bombing", "OK", {}, kNotEnoughFacesAlertTag};
    // Its dismissal, whatever the button, closes the editor through done().
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::done() {
    // Set before dismissing, so a detection result arriving later is dropped in detectionEnded.
    closed_ = true;
    if (services_.dismiss) services_.dismiss();
}

void ZiraDorevViewController::animateFlashView() {
    // Vibrates when audio is available, then bombs.
    if (services_.audio) services_.audio->playSystemSound(kSystemSoundVibrate);
    switchFaces();
}

void ZiraDorevViewController::switchFaces() { cloneFaces(); }

// Removes every pasted copy from the tree and forgets them; the faces stay.
void ZiraDorevViewController::deleteOldImgViews() {
    for (const PastedCopy& copy : copies_) copy.view->removeFromSuperview();
    copies_.clear();
}

// Undoes the 90% shrink the previous bombing gave the covered faces.
void ZiraDorevViewController::resetImgViewPositions() {
    for (const Face& face : faces_) face.inPlace->setTransform(AffineTransform::identity());
}

std::vector<std::shared_ptr<View>> ZiraDorevViewController::pastedCopies() const {
    std::vector<std::shared_ptr<View>> views;
    for (const PastedCopy& copy : copies_) views.push_back(copy.view);
    return views;
}

// Gives each current copy a single-tap recognizer that waits for doubleTapRecognizer_ to fail, so
// a double tap is not also taken as a tap.
void ZiraDorevViewController::addTapGestureRecognizersToZaraImageViews() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    for (const auto& copy : pastedCopies()) {
        auto tap = std::make_shared<TapGestureRecognizer>(weakCallback(weak, &ZiraDorevViewController::tapped));
        tap->setDelegate(weak);
        tap->requireGestureRecognizerToFail(doubleTapRecognizer_);
        copy->addGestureRecognizer(tap);
    }
}

// Builds a copy's picture from its source face's upright cut-out. When blending is on, the picture
// is blended with the photo at the covered face's landing frame; a mirrored copy is flipped last.
Image ZiraDorevViewController::copyImage(const PastedCopy& copy) const {
    const Face& sourceFace = faces_[copy.sourceFace];
    const Image& source = sourceFace.upright;
    Image image = source;
    if (services_.blendCopies) {
        const Face& covered = faces_[copy.coveredFace];
        // Where the copy lands when it has flown: the frame it is animated to, filled aspect-wise.
        const Rect frame = editor::copyFrame(sourceFace.angleTag, covered.place->frame(), covered.place->center());
        // Aspect-fill scale from source pixels to the landing frame: a 100 by 80 frame over a 200
        // by 100 source gives max(0.5, 0.8) = 0.8. The max(1, …) guards keep an empty source from
        // dividing by zero.
        const float scale = std::max(frame.width() / static_cast<float>(std::max(1, source.pixelWidth())),
                                     frame.height() / static_cast<float>(std::max(1, source.pixelHeight())));
        image = imaging::blendedCopy(source, userPhoto_,
                                     {.centre = {frame.midX(), frame.midY()},
                                      .scale = scale,
                                      .angle = static_cast<float>(-editor::angleFromTag(covered.angleTag))});
    }
    return copy.mirrored ? imaging::flipImage(image) : image;
}

// No change, no work; otherwise every existing copy is redrawn with the new setting.
void ZiraDorevViewController::setBlendCopies(bool blend) {
    if (services_.blendCopies == blend) return;
    services_.blendCopies = blend;
    for (const PastedCopy& copy : copies_) copy.view->setImage(copyImage(copy));
}

// One bombing: counts it, replaces all copies, flies them from the source face onto each target,
// flashes the screen and moves on to the next source.
void ZiraDorevViewController::cloneFaces() {
    const int n = totalNumberOfFaces_;
    const int s = currentZaraIdx_;
    // With fewer than two faces there is nothing to paste over, and the count is not raised.
    if (n < 2) return;

    // Counted and saved before the views change; a failed save is only logged.
    ++numberOfZuriPresses_;
    if (services_.defaults) {
        services_.defaults->setInteger(kZuriPressesKey, numberOfZuriPresses_);
        if (auto error = services_.defaults->synchronize())
            MUGZAP_LOG("Could not save the bombing count: %s", error->description.c_str());
    }
    // Removing the previous copies and undoing the shrinks first means each bombing starts from
    // the bare faces.
    deleteOldImgViews();
    resetImgViewPositions();

    // Target face indices for source s among n faces.
    const std::vector<int> targets = editor::targetList(n, s);
    const Face& sourceFace = faces_[static_cast<std::size_t>(s)];
    const Rect sourceRect = sourceFace.place->frame();
    for (int t : targets) {
        // coveredFace is the target t and sourceFace the current source s; the view is filled in
        // once it exists.
        const PastedCopy pasted{nullptr, static_cast<std::size_t>(t), static_cast<std::size_t>(s)};
        // Each copy starts exactly over the source face and is animated away from there.
        auto copy = ImageView::make(sourceRect, copyImage(pasted));
        copy->setClipsToBounds(true);
        copy->setContentMode(ViewContentMode::ScaleAspectFill);
        copy->setUserInteractionEnabled(true);
        copy->setTag(editor::copyTag(t));
        subviewsHolder_->addSubview(copy);
        copies_.push_back({copy, pasted.coveredFace, pasted.sourceFace});
    }

    // Above everything, the bar included.
    View& window = services_.windowOverlay ? *services_.windowOverlay : services_.window ? *services_.window : *view_;
    flashView_ = View::make(window.bounds());
    flashView_->setBackgroundColor(kWhite);
    flashView_->setAlpha(1.0f);
    window.addSubview(flashView_);

    if (audioPlayer_) {
        // A sound still playing from the last bombing is rewound so this one starts from its
        // beginning.
        if (audioPlayer_->isPlaying()) {
            audioPlayer_->stop();
            audioPlayer_->setCurrentTime(0);
        }
        audioPlayer_->play();
    }
    // Tap recognizers and labels are set before the flight starts, so the copies respond while in
    // motion.
    addTapGestureRecognizersToZaraImageViews();
    labelCopies();

    const int sourceTag = sourceFace.angleTag;
    std::weak_ptr<ZiraDorevViewController> weakSelf = weak_from_this();
    // The flash and the copies move together, each in its own tree.
    services_.animator->animate(window, kBombingDuration, [&] { flashView_->setAlpha(0); });
    services_.animator->animate(
        *subviewsHolder_, kBombingDuration,
        [&, operation = __func__] {
            for (const PastedCopy& copy : copies_) {
                const Face& covered = faces_[copy.coveredFace];
                const View& target = *covered.place;
                // Each copy lands on the frame copyFrame derives from the source's angle tag and
                // the covered face's place, turned by the negative of the covered face's angle.
                copy.view->setFrame(editor::copyFrame(sourceTag, target.frame(), target.center()));
                copy.view->setTransform(
                    AffineTransform::makeRotation(static_cast<float>(-editor::angleFromTag(covered.angleTag))));
                covered.inPlace->setTransform(AffineTransform::makeScale(kCoveredFaceScale, kCoveredFaceScale));
                consoleLog("%s [Line %d] switchFaces: %s", operation, __LINE__, describe(target.frame()).c_str());
            }
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (self->flashView_) self->flashView_->removeFromSuperview();
            self->flashView_.reset();
            self->showHelpOnFirstTimeUse();
            if (self->numberOfZuriPresses_ == kSisterAppPromptBombing) self->showSisterAppPrompt();
        });
    // Advanced at once, not after the animation, so the next re-bomb uses the next source.
    currentZaraIdx_ = editor::nextSource(s, n);
}

void ZiraDorevViewController::onSwitchBtnTap() {
    if (services_.analytics) services_.analytics->logEvent("Pressed Re-bomb");
    // Leaving edit mode first clears the selection before its copy is deleted by the bombing.
    exitEditMode();
    animateFlashView();
}

void ZiraDorevViewController::showSisterAppPrompt() {
    Alert alert{"Want to swap faces instead?", "Try out Mug Trade!", "No thanks", {"Sure!"}, kSisterAppAlertTag};
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::pressedUpgrade() {
    if (services_.analytics) {
        services_.analytics->logEvent("Pressed Upgrade");
        services_.analytics->logEvent("Clicked prompt for Mugtrade");
    }
    openSisterApp();
}

void ZiraDorevViewController::openSisterApp() {
    // The sister app is opened directly when its URL can be opened; otherwise the store is shown,
    // if the host can show it.
    if (services_.urls && services_.urls->canOpenURL(kSisterAppUrl)) {
        services_.urls->openURL(kSisterAppUrl);
        return;
    }
    if (services_.switchToAppStoreWithItunesID) services_.switchToAppStoreWithItunesID(kSisterAppItunesId);
}

void ZiraDorevViewController::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    switch (alert.tag) {
        // This dismissal closes the editor whichever button was pressed.
        case kNotEnoughFacesAlertTag: done(); break;
        case kDeleteAlertTag:
            // Only button index 1 acts on the delete and prompt alerts; any other index does
            // nothing.
            if (buttonIndex == 1) deletePickedCopy();
            break;
        case kSisterAppAlertTag:
            if (buttonIndex == 1) {
                if (services_.analytics) services_.analytics->logEvent("Clicked prompt for Mugtrade");
                openSisterApp();
            }
            break;
        default: break;
    }
}

std::vector<std::uint8_t> ZiraDorevViewController::takeSnapShotJpeg() const {
    // Renders only subviewsHolder_ at its own bounds size, so the bar, buttons and instructions
    // are left out.
    BitmapContext context = BitmapContext::imageContext(subviewsHolder_->bounds().size);
    subviewsHolder_->renderInContext(context);
    const Image rendered = imaging::scaleAndRotateImage(context.makeImage(), kMaxResolutionForSharing);
    MUGZAP_LOG("IMGI SIZE: %f %f", static_cast<double>(rendered.size().width),
               static_cast<double>(rendered.size().height));
    auto jpeg = jpegRepresentation(rendered, kSharedJpegQuality);
    // A failed encoding yields empty bytes rather than an error.
    return jpeg ? std::move(jpeg).value() : std::vector<std::uint8_t>{};
}

// Decoding the JPEG back gives the shared image the same compression as the encoded bytes; failure
// gives an empty Image.
Image ZiraDorevViewController::takeSnapShot() const {
    auto decoded = decodeImage(takeSnapShotJpeg());
    return decoded ? decoded.value() : Image();
}

}  // namespace mugzap
