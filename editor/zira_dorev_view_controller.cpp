#include "editor/zira_dorev_view_controller.h"

#include <cmath>
#include <numbers>

#include "analytics/usage_analytics.h"
#include "editor/face_geometry.h"
#include "imaging/rotation_methods.h"
#include "platform/runtime/console.h"
#include "platform/storage/leading_number.h"
#include "platform/runtime/main_queue.h"
#include "platform/resources/named_image.h"
#include "platform/resources/resources.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {

constexpr const char* kZuriPressesKey = "numberOfZuriPresses";
constexpr const char* kSisterAppUrl = "mugzaptrade://";
// The sister app's store identifier.
constexpr const char* kSisterAppItunesId = "651409413";
constexpr int kMaxResolutionForEditing = 1000000;
constexpr int kMaxResolutionForSharing = 1024;
constexpr float kSharedJpegQuality = 0.8f;
constexpr float kCoveredFaceScale = 0.9f;
// The navigation bar of a phone-sized screen, where the loading artwork sits.
constexpr float kNavigationBarHeight = 44;
constexpr const char* kFirstTimeUseKey = "FirstTimeUse";
constexpr const char* kMarchingDashesKey = "linePhase";
constexpr float kMarqueLineWidth = 2.0f;
constexpr float kMarqueDashOn = 10, kMarqueDashOff = 5;
constexpr double kMarchDuration = 0.5;
constexpr float kDoubleTapZoomFactor = 4;
constexpr float kZuriButtonSide = 56;
constexpr float kZuriButtonMargin = 8;
constexpr float kLandscapeZuriScale = 0.8f;
constexpr float kLandscapeZuriDrop = 10;
constexpr double kTurnDuration = 0.3;
const Color kShareTint{69 / 255.0f, 73 / 255.0f, 199 / 255.0f, 1};

const Color kWhite{1, 1, 1, 1};

std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width), static_cast<double>(r.size.height));
    return text;
}

Image loadArtwork(const std::string& name, const std::string& type) {
    const auto path = pathForResource(name, type);
    if (path.empty()) return {};
    auto image = readImageFile(path);
    return image ? image.value() : Image();
}

}  // namespace

std::shared_ptr<ZiraDorevViewController> ZiraDorevViewController::initWithImage(Image image,
                                                                               EditorServices services) {
    return std::shared_ptr<ZiraDorevViewController>(new ZiraDorevViewController(std::move(image), std::move(services)));
}

ZiraDorevViewController::ZiraDorevViewController(Image image, EditorServices services)
    : services_(std::move(services)), userPhoto_(std::move(image)) {}

ZiraDorevViewController::~ZiraDorevViewController() {
    if (flashView_) flashView_->removeFromSuperview();
    if (view_) view_->removeFromSuperview();
}

void ZiraDorevViewController::viewDidLoad() {
    userPhoto_ = imaging::scaleAndRotateImage(userPhoto_, kMaxResolutionForEditing);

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
    navigationBar_->addSubview(stillImageView_);
    navigationBar_->addSubview(stillLogoView_);
    navigationBar_->setUserInteractionEnabled(false);
    barInteraction_->setEnabled(false);
    view_->addSubview(navigationBar_);
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    zuriBtn_ = imageButton(imageNamed("rebomb1"), imageNamed("rebomb1highlighted"), [weak] {
        if (auto self = weak.lock()) self->onSwitchBtnTap();
    });
    zuriBtn_->setBounds(Rect(0, 0, kZuriButtonSide, kZuriButtonSide));
    zuriBtn_->setUserInteractionEnabled(false);
    view_->addSubview(zuriBtn_);
    createMarque();

    instructionView_ = ImageView::make(view_->bounds(), imageNamed("translucent"));
    instructionView_->setContentMode(ViewContentMode::ScaleAspectFit);
    instructionView_->setAlpha(0);
    instructionView_->setHidden(true);
    instructionView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->touchedInstructions();
    }));
    view_->addSubview(instructionView_);
    layOutControls();

    totalNumberOfFaces_ = 0;
    currentZaraIdx_ = 0;
    zaraViewArr_.clear();
    zaraImgViewArr_.clear();
    zaraImgArr_.clear();
    maskArtwork_ = loadArtwork("maskBig", "png");
    numberOfZuriPresses_ = services_.defaults ? services_.defaults->integerForKey(kZuriPressesKey) : 0;
    initSound();
    showProgress();
}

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
    detachNewThread([editor = weak_from_this(), queue = services_.mainQueue, photo = userPhoto_, mask = maskArtwork_,
                     detect = services_.detectFaces]() mutable {
        launchExecution(std::move(editor), *queue, std::move(photo), std::move(mask), std::move(detect));
    });
}

void ZiraDorevViewController::launchExecution(std::weak_ptr<ZiraDorevViewController> editor, MainQueue& mainQueue,
                                              Image photo, Image mask,
                                              std::function<std::vector<DetectedFace>(const Image&)> detectFaces) {
    const std::vector<DetectedFace> detected = detectFaces ? detectFaces(photo) : std::vector<DetectedFace>{};
    auto found = findFaces(photo, detected, mask);
    mainQueue.async([editor = std::move(editor), found = std::move(found)]() mutable {
        if (auto self = editor.lock()) self->detectionEnded(std::move(found));
    });
}

std::vector<ZiraDorevViewController::FoundZara> ZiraDorevViewController::findFaces(
    const Image& photo, const std::vector<DetectedFace>& detected, const Image& mask) {
    std::vector<editor::FaceFeature> features;
    for (const DetectedFace& face : detected)
        features.push_back({face.bounds, face.leftEyePosition, face.rightEyePosition});
    features = editor::sortedLeftToRight(std::move(features));

    consoleLog("%s [Line %d] num of features: %d", __func__, __LINE__, static_cast<int>(features.size()));
    const float photoHeight = photo.size().height;
    std::vector<FoundZara> found;
    for (const editor::FaceFeature& feature : features) {
        consoleLog("%s [Line %d] zaraFeature.bounds: %s", __func__, __LINE__, describe(feature.bounds).c_str());
        const float theta = editor::zaraAngle(feature.leftEyePosition, feature.rightEyePosition);
        consoleLog("%s [Line %d] ANGLE: %f", __func__, __LINE__,
                   static_cast<double>(theta * 180.0f) / std::numbers::pi);
        const Rect rect = editor::zaraRectangle(feature.bounds, photoHeight);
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
    addZaraViews(found);
    hideStillImage();
}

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
        inPlace->setTag(zara.angleTag);
        auto cutoutView = ImageView::make(Rect(0, 0, w, h), zara.cutouts.cutout);
        cutoutView->setAlpha(1.0f);
        cutoutView->setClipsToBounds(true);
        cutoutView->setUserInteractionEnabled(false);
        inPlace->addSubview(cutoutView);

        subviewsHolder_->addSubview(inPlace);
        zaraImgViewArr_.push_back(inPlace);
        zaraViewArr_.push_back(holder);
        zaraImgArr_.push_back(zara.cutouts.upright);
    }
    for (const auto& iv : zaraImgViewArr_)
        consoleLog("%s [Line %d] iv.frame: %s", __func__, __LINE__, describe(iv->frame()).c_str());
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
    for (const auto& artwork : {stillImageView_, stillLogoView_}) {
        artwork->setAlpha(0);
        artwork->setHidden(true);
    }
    navigationBar_->setUserInteractionEnabled(true);
    barInteraction_->setEnabled(true);
    zuriBtn_->setUserInteractionEnabled(true);
}

void ZiraDorevViewController::showNotEnoughFacesAlert() {
    Alert alert{"Error!", "Two or more faces needed for bombing", "OK", {}, kNotEnoughFacesAlertTag};
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::done() {
    closed_ = true;
    if (services_.dismiss) services_.dismiss();
}

void ZiraDorevViewController::animateFlashView() {
    if (services_.audio) services_.audio->playSystemSound(kSystemSoundVibrate);
    switchFaces();
}

void ZiraDorevViewController::switchFaces() { cloneFaces(); }

void ZiraDorevViewController::deleteOldImgViews() {
    for (const auto& copy : pastedCopies()) copy->removeFromSuperview();
}

void ZiraDorevViewController::resetImgViewPositions() {
    for (const auto& inPlace : zaraImgViewArr_) inPlace->setTransform(AffineTransform::identity());
}

std::vector<std::shared_ptr<View>> ZiraDorevViewController::pastedCopies() const {
    std::vector<std::shared_ptr<View>> copies;
    for (const auto& sub : subviewsHolder_->subviews())
        if (editor::isCopyTag(sub->tag())) copies.push_back(sub);
    return copies;
}

void ZiraDorevViewController::addTapGestureRecognizersToZaraImageViews() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    for (const auto& copy : pastedCopies()) {
        auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
            if (auto self = weak.lock()) self->tapped(g);
        });
        tap->setDelegate(weak);
        tap->requireGestureRecognizerToFail(doubleTapRecognizer_);
        copy->addGestureRecognizer(tap);
    }
}

void ZiraDorevViewController::cloneFaces() {
    const int n = totalNumberOfFaces_;
    const int s = currentZaraIdx_;
    if (n < 2) return;

    ++numberOfZuriPresses_;
    if (services_.defaults) {
        services_.defaults->setInteger(kZuriPressesKey, numberOfZuriPresses_);
        if (auto error = services_.defaults->synchronize())
            consoleLog("%s [Line %d] Could not save the bombing count: %s", __func__, __LINE__,
                       error->description.c_str());
    }
    deleteOldImgViews();
    resetImgViewPositions();

    const std::vector<int> targets = editor::targetList(n, s);
    const Image& source = zaraImgArr_[static_cast<std::size_t>(s)];
    const Rect sourceRect = zaraViewArr_[static_cast<std::size_t>(s)]->frame();
    std::vector<std::shared_ptr<View>> copies;
    for (int t : targets) {
        auto copy = ImageView::make(sourceRect, source);
        copy->setClipsToBounds(true);
        copy->setContentMode(ViewContentMode::ScaleAspectFill);
        copy->setUserInteractionEnabled(true);
        copy->setTag(editor::copyTag(t));
        subviewsHolder_->addSubview(copy);
        copies.push_back(copy);
    }

    // Above everything, the bar included.
    View& window = services_.windowOverlay ? *services_.windowOverlay
                   : services_.window      ? *services_.window
                                           : *view_;
    flashView_ = View::make(window.bounds());
    flashView_->setBackgroundColor(kWhite);
    flashView_->setAlpha(1.0f);
    window.addSubview(flashView_);

    if (audioPlayer_) {
        if (audioPlayer_->isPlaying()) {
            audioPlayer_->stop();
            audioPlayer_->setCurrentTime(0);
        }
        audioPlayer_->play();
    }
    addTapGestureRecognizersToZaraImageViews();

    const int sourceTag = zaraImgViewArr_[static_cast<std::size_t>(s)]->tag();
    std::weak_ptr<ZiraDorevViewController> weakSelf = weak_from_this();
    // The flash and the copies move together, each in its own tree.
    services_.animator->animate(window, kBombingDuration, [&] { flashView_->setAlpha(0); });
    services_.animator->animate(
        *subviewsHolder_, kBombingDuration,
        [&, operation = __func__] {
            for (std::size_t j = 0; j < copies.size(); ++j) {
                const auto t = static_cast<std::size_t>(targets[j]);
                const View& target = *zaraViewArr_[t];
                const int targetTag = zaraImgViewArr_[t]->tag();
                copies[j]->setFrame(editor::copyFrame(sourceTag, target.frame(), target.center()));
                copies[j]->setTransform(
                    AffineTransform::makeRotation(static_cast<float>(-editor::angleFromTag(targetTag))));
                zaraImgViewArr_[t]->setTransform(AffineTransform::makeScale(kCoveredFaceScale, kCoveredFaceScale));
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
    currentZaraIdx_ = editor::nextSource(s, n);
}

void ZiraDorevViewController::onSwitchBtnTap() {
    if (services_.analytics) services_.analytics->logEvent("Pressed Re-bomb");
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
    if (services_.urls && services_.urls->canOpenURL(kSisterAppUrl)) {
        services_.urls->openURL(kSisterAppUrl);
        return;
    }
    if (services_.switchToAppStoreWithItunesID) services_.switchToAppStoreWithItunesID(kSisterAppItunesId);
}

void ZiraDorevViewController::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    switch (alert.tag) {
        case kNotEnoughFacesAlertTag: done(); break;
        case kDeleteAlertTag:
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
    BitmapContext context = BitmapContext::imageContext(subviewsHolder_->bounds().size);
    subviewsHolder_->renderInContext(context);
    const Image rendered = imaging::scaleAndRotateImage(context.makeImage(), kMaxResolutionForSharing);
    consoleLog("%s [Line %d] IMGI SIZE: %f %f", __func__, __LINE__, static_cast<double>(rendered.size().width),
               static_cast<double>(rendered.size().height));
    auto jpeg = jpegRepresentation(rendered, kSharedJpegQuality);
    return jpeg ? std::move(jpeg).value() : std::vector<std::uint8_t>{};
}

Image ZiraDorevViewController::takeSnapShot() const {
    auto decoded = decodeImage(takeSnapShotJpeg());
    return decoded ? decoded.value() : Image();
}

}  // namespace mugzap

// ---- The screen and its controls -------------------------------------------------------------

namespace mugzap {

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
    s.rightBarItems.push_back(imageButton(imageNamed("ShareButton"), imageNamed("ShareButtonPressed"), [weak] {
        if (auto self = weak.lock(); self && self->barTakesTouches()) self->pressedShare();
    }));
    if (services_.makeUpgradeButton)
        s.titleView = services_.makeUpgradeButton([weak] {
            if (auto self = weak.lock(); self && self->barTakesTouches()) self->pressedUpgrade();
        });
    s.didResize = [weak](Size size) {
        if (auto self = weak.lock()) self->viewDidResize(size);
    };
    s.owner = shared_from_this();
    return s;
}

void ZiraDorevViewController::layOutControls() {
    const Size area = view_->bounds().size;
    // The re-bomb button keeps to the bottom-right corner, slid away while a copy is selected.
    const float slide = isEditing() ? kZuriButtonSlide : 0;
    zuriBtn_->setCenter({area.width - kZuriButtonMargin - kZuriButtonSide / 2,
                         area.height - kZuriButtonMargin - kZuriButtonSide / 2 + slide});
    instructionView_->setFrame(Rect({0, 0}, area));
    navigationBar_->setFrame(Rect(0, 0, area.width, kNavigationBarHeight));
    for (const auto& artwork : navigationBar_->subviews()) artwork->setFrame(navigationBar_->bounds());
}

void ZiraDorevViewController::pressedShare() {
    exitEditMode();
    instructionView_->setAlpha(0);
    instructionView_->setHidden(true);
    if (services_.pushShareScreen) services_.pushShareScreen(takeSnapShot());
}

// ---- Zooming the photo -----------------------------------------------------------------------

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
    photoScrollView_->setMaximumZoomScale(1.0f);
    if (photoSize.width > 0 && photoSize.height > 0) {
        photoScrollView_->setMinimumZoomScale(
            std::min(visible.width / photoSize.width, visible.height / photoSize.height));
        photoScrollView_->setZoomScale(photoScrollView_->minimumZoomScale());
    }
    centerScrollViewContents();
    addDoubleTapToScrollView();
}

void ZiraDorevViewController::addDoubleTapToScrollView() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    doubleTapRecognizer_ = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->handleDoubleTap(g);
    });
    doubleTapRecognizer_->setNumberOfTapsRequired(2);
    photoScrollView_->addGestureRecognizer(doubleTapRecognizer_);
}

void ZiraDorevViewController::setupZoomForOrientation(InterfaceOrientation) {
    // The scroll view already has the turned screen's shape, so its (width, height) are the
    // screen's (a, b) for any orientation.
    const Size area = photoScrollView_->bounds().size;
    const Size photo = subviewsHolder_->bounds().size;
    if (photo.width <= 0 || photo.height <= 0) return;
    const float a = area.width, b = area.height;
    const float s1 = b / photo.height, s2 = a / photo.width;
    const float lo = std::min(s1, s2), hi = std::max(s1, s2);
    // The minimum first, so that the zoom is not held at the old one.
    photoScrollView_->setMinimumZoomScale(lo);
    if (photoScrollView_->zoomScale() < hi) photoScrollView_->setZoomScale(lo);
}

void ZiraDorevViewController::centerScrollViewContents() {
    const Size visible = photoScrollView_->bounds().size;
    Rect frame = subviewsHolder_->frame();
    frame.origin.x = frame.size.width < visible.width ? (visible.width - frame.size.width) * 0.5f : 0;
    frame.origin.y = frame.size.height < visible.height ? (visible.height - frame.size.height) * 0.5f : 0;
    subviewsHolder_->setCenter({frame.midX(), frame.midY()});
}

Rect ZiraDorevViewController::zoomRectForScale(float scale, Point center) const {
    const Rect frame = subviewsHolder_->frame();
    const float w = frame.size.width / scale, h = frame.size.height / scale;
    const Point c = subviewsHolder_->convertPointFromView(center, photoScrollView_.get());
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void ZiraDorevViewController::handleDoubleTap(GestureRecognizer& recognizer) {
    exitEditMode();
    photoScrollView_->setScrollEnabled(true);
    if (photoScrollView_->zoomScale() > photoScrollView_->minimumZoomScale()) {
        photoScrollView_->setZoomScale(photoScrollView_->minimumZoomScale(), true);
        return;
    }
    const float scale = photoScrollView_->zoomScale() * kDoubleTapZoomFactor;
    photoScrollView_->zoomToRect(zoomRectForScale(scale, recognizer.locationInView(photoScrollView_.get())), true);
}

View* ZiraDorevViewController::viewForZoomingInScrollView(ScrollView& scrollView) {
    if (!scrollView.isScrollEnabled() || scrollView.subviews().empty()) return nullptr;
    return scrollView.subviews().front().get();
}

void ZiraDorevViewController::scrollViewDidZoom(ScrollView&) { centerScrollViewContents(); }

void ZiraDorevViewController::scrollViewDidEndZoomingWithViewAtScale(ScrollView& scrollView, View*, float) {
    if (isEditing()) scrollView.setScrollEnabled(false);
}

// ---- Selecting and editing a copy ------------------------------------------------------------

void ZiraDorevViewController::tapped(GestureRecognizer& recognizer) {
    auto* tappedView = recognizer.view();
    std::shared_ptr<ImageView> copy;
    for (const auto& candidate : pastedCopies())
        if (candidate.get() == tappedView) copy = std::static_pointer_cast<ImageView>(candidate);
    if (!copy) return;
    if (!isEditing()) {
        showHideZuriButton(false);
        showOverlayWithFrame(copy->frame());
        deleteButton_->setHidden(false);
        photoScrollView_->setScrollEnabled(false);
        pickedImageView_ = copy;
        addGestureRecognizersForMainView();
        return;
    }
    if (pickedImageView_ && copy->tag() == pickedImageView_->tag()) flipZara(*copy);
    else exitEditMode();
}

void ZiraDorevViewController::tappedOnMainView(GestureRecognizer&) { exitEditMode(); }

void ZiraDorevViewController::move(PanGestureRecognizer& recognizer) {
    if (!pickedImageView_) return;
    // Measured in the canvas, so that the copy stays under the finger at any zoom.
    const Point t = recognizer.translationInView(subviewsHolder_.get());
    if (recognizer.state() == GestureRecognizer::State::Began) {
        firstX_ = pickedImageView_->center().x;
        firstY_ = pickedImageView_->center().y;
    }
    pickedImageView_->setCenter({static_cast<float>(firstX_ + t.x), static_cast<float>(firstY_ + t.y)});
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::scale(PinchGestureRecognizer& recognizer) {
    if (!pickedImageView_) return;
    if (recognizer.state() == GestureRecognizer::State::Began) lastScale_ = 1.0;
    // Additive steps of the gesture's scale, not ratios.
    const double s = recognizer.scale();
    const auto f = static_cast<float>(1.0 - (lastScale_ - s));
    pickedImageView_->setTransform(pickedImageView_->transform().scaled(f, f));
    lastScale_ = s;
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::rotate(RotationGestureRecognizer& recognizer) {
    if (recognizer.state() == GestureRecognizer::State::Ended) {
        lastRotation_ = 0;
        return;
    }
    if (!pickedImageView_) return;
    const double rho = recognizer.rotation();
    const double delta = 0.0 - (lastRotation_ - rho);
    pickedImageView_->setTransform(pickedImageView_->transform().rotated(static_cast<float>(delta)));
    lastRotation_ = rho;
    if (isEditing()) showOverlayWithFrame(pickedImageView_->frame());
}

void ZiraDorevViewController::flipZara(ImageView& copy) { copy.setImage(imaging::flipImage(copy.image())); }

void ZiraDorevViewController::exitEditMode() {
    if (!marque_) return;
    if (isEditing()) {
        hideMarque();
        showHideZuriButton(true);
    }
    photoScrollView_->setScrollEnabled(true);
    removeGestureRecognizersFromHolderView();
}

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
    if (!marque_->animationForKey(kMarchingDashesKey))
        marque_->addAnimation(kMarchingDashesKey, {0, kMarqueDashOn + kMarqueDashOff, kMarchDuration, true});
}

void ZiraDorevViewController::createDeleteButton() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    deleteButton_ = imageButton(imageNamed("XButton"), imageNamed("XButtonPressed"), [weak] {
        if (auto self = weak.lock()) self->onDeleteBtnTap();
    });
    deleteButton_->setBounds(Rect(0, 0, kDeleteButtonSide, kDeleteButtonSide));
    deleteButton_->setHidden(true);
    view_->addSubview(deleteButton_);
}

Rect ZiraDorevViewController::canvasRectInMainView(const Rect& rect) const {
    const Point a = subviewsHolder_->convertPointToView(rect.origin, view_.get());
    const Point b = subviewsHolder_->convertPointToView({rect.maxX(), rect.maxY()}, view_.get());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void ZiraDorevViewController::showOverlayWithFrame(const Rect& frame) {
    const Rect r = canvasRectInMainView(frame);
    marque_->setBounds(r);
    marque_->setCenter({r.midX(), r.midY()});
    marque_->setPath(r);
    keepDashesMarching();
    marque_->setHidden(false);
    moveDeleteButton(subviewsHolder_->convertPointToView(frame.origin, view_.get()));
}

void ZiraDorevViewController::hideMarque() {
    marque_->setHidden(true);
    deleteButton_->setHidden(true);
}

void ZiraDorevViewController::moveDeleteButton(Point point) { deleteButton_->setCenter(point); }

void ZiraDorevViewController::showHideZuriButton(bool show) {
    const float dy = show ? -kZuriButtonSlide : kZuriButtonSlide;
    services_.animator->animate(*view_, kEditAnimationDuration, [&] {
        zuriBtn_->setCenter({zuriBtn_->center().x, zuriBtn_->center().y + dy});
    });
}

void ZiraDorevViewController::addGestureRecognizersForMainView() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    auto pan = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->move(static_cast<PanGestureRecognizer&>(g));
    });
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    auto pinch = std::make_shared<PinchGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->scale(static_cast<PinchGestureRecognizer&>(g));
    });
    auto rotation = std::make_shared<RotationGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->rotate(static_cast<RotationGestureRecognizer&>(g));
    });
    auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->tappedOnMainView(g);
    });
    tap->requireGestureRecognizerToFail(doubleTapRecognizer_);
    for (const std::shared_ptr<GestureRecognizer>& r : std::initializer_list<std::shared_ptr<GestureRecognizer>>{
             pan, pinch, rotation, tap}) {
        r->setDelegate(weak);
        view_->addGestureRecognizer(r);
    }
}

void ZiraDorevViewController::removeGestureRecognizersFromHolderView() {
    const auto recognizers = view_->gestureRecognizers();
    for (const auto& r : recognizers) view_->removeGestureRecognizer(*r);
}

bool ZiraDorevViewController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point location) {
    const Point p = view_->convertPointFromView(location, nullptr);
    // A hidden delete button does not take touches, so it cannot block a copy under its old place.
    if (deleteButton_ && !deleteButton_->isHidden() && deleteButton_->frame().contains(p)) return false;
    return !zuriBtn_->frame().contains(p);
}

bool ZiraDorevViewController::gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                                                 GestureRecognizer&) {
    const bool panOrTap = dynamic_cast<PanGestureRecognizer*>(&recognizer) != nullptr ||
                          dynamic_cast<TapGestureRecognizer*>(&recognizer) != nullptr;
    return !panOrTap;
}

void ZiraDorevViewController::onDeleteBtnTap() {
    Alert alert{"Delete Zara?", "Are you sure you want to delete this face?", "Cancel", {"Delete"}, kDeleteAlertTag};
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::deletePickedCopy() {
    if (!pickedImageView_) return;
    const int t = pickedImageView_->tag() - editor::copyTag(0);
    if (t >= 0 && t < static_cast<int>(zaraImgViewArr_.size())) {
        View& covered = *zaraImgViewArr_[static_cast<std::size_t>(t)];
        services_.animator->animate(covered, kEditAnimationDuration,
                                    [&] { covered.setTransform(AffineTransform::identity()); });
    }
    pickedImageView_->removeFromSuperview();
    exitEditMode();
}

// ---- Instructions ----------------------------------------------------------------------------

void ZiraDorevViewController::pressedHelp() {
    exitEditMode();
    view_->bringSubviewToFront(*instructionView_);
    instructionView_->setHidden(false);
    services_.animator->animate(*instructionView_, kEditAnimationDuration, [&] { instructionView_->setAlpha(1.0f); });
}

void ZiraDorevViewController::touchedInstructions() {
    std::weak_ptr<ZiraDorevViewController> weak = weak_from_this();
    services_.animator->animate(*instructionView_, kEditAnimationDuration, [&] { instructionView_->setAlpha(0); },
                                [weak](bool) {
                                    auto self = weak.lock();
                                    if (self && self->instructionView_->alpha() == 0)
                                        self->instructionView_->setHidden(true);
                                });
}

void ZiraDorevViewController::showHelpOnFirstTimeUse() {
    // Kept as the preference store's text: absent or yes until the help was shown once.
    const auto firstTime = services_.defaults->stringForKey(kFirstTimeUseKey);
    if (firstTime && !isYesText(*firstTime)) return;
    services_.defaults->setString(kFirstTimeUseKey, "NO");
    if (auto error = services_.defaults->synchronize())
        consoleLog("%s [Line %d] Cannot save the preferences: %s", __func__, __LINE__, error->description.c_str());
    pressedHelp();
}

// ---- Turning the screen ----------------------------------------------------------------------

void ZiraDorevViewController::fitPhotoToScreen(InterfaceOrientation orientation) {
    setupZoomForOrientation(orientation);
    centerScrollViewContents();
    if (isEditing() && pickedImageView_) showOverlayWithFrame(pickedImageView_->frame());
}

bool ZiraDorevViewController::shouldAutorotate() const { return stillImageView_ && stillImageView_->isHidden(); }

bool ZiraDorevViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return shouldAutorotate() && orientation != InterfaceOrientation::PortraitUpsideDown;
}

void ZiraDorevViewController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation,
                                                                          double duration) {
    services_.animator->animate(*view_, duration, [&] {
        fitPhotoToScreen(orientation);
    });
    orientation_ = orientation;
    if (orientation == InterfaceOrientation::Portrait) {
        instructionView_->setImage(imageNamed("translucent"));
        zuriBtn_->setTransform(AffineTransform::identity());
    } else if (isLandscape(orientation)) {
        instructionView_->setImage(imageNamed("LandscapeInstruction"));
        zuriBtn_->setTransform(
            AffineTransform::makeScale(kLandscapeZuriScale, kLandscapeZuriScale).translated(0, kLandscapeZuriDrop));
    }
}

void ZiraDorevViewController::viewDidResize(Size size) {
    if (!view_ || size.width <= 0 || size.height <= 0 || size == view_->bounds().size) return;
    const InterfaceOrientation turned =
        size.width > size.height ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
    // While the photo loads the screen keeps its shape (the host letterboxes it).
    if (turned != orientation_ && !shouldAutorotateToInterfaceOrientation(turned)) return;
    if (services_.window) services_.window->setFrame(Rect({0, 0}, size));
    view_->setFrame(Rect({0, 0}, size));
    photoScrollView_->setFrame(Rect({0, 0}, size));
    photoScrollView_->setContentOffset(photoScrollView_->contentOffset());
    layOutControls();
    if (turned != orientation_) willAnimateRotationToInterfaceOrientation(turned, kTurnDuration);
    else fitPhotoToScreen(orientation_);
}

}  // namespace mugzap
