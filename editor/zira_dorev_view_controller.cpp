#include "editor/zira_dorev_view_controller.h"

#include <cmath>
#include <numbers>

#include "analytics/usage_analytics.h"
#include "editor/face_geometry.h"
#include "imaging/rotation_methods.h"
#include "imaging/view_rendering.h"
#include "platform/console.h"
#include "platform/main_queue.h"
#include "platform/resources.h"
#include "platform/url_opening.h"
#include "platform/user_defaults.h"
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

    // The canvas has the photo's size in points; the photo view is its first subview, tag 0.
    const Size photoSize = userPhoto_.size();
    subviewsHolder_ = View::make(Rect({0, 0}, photoSize));
    photoView_ = ImageView::make(Rect({0, 0}, photoSize), userPhoto_);
    photoView_->setTag(0);
    subviewsHolder_->addSubview(photoView_);
    view_->addSubview(subviewsHolder_);

    // Loading artwork on the navigation bar; the bar and the re-bomb button wait for detection.
    navigationBar_ = View::make(Rect(0, 0, screen.width(), kNavigationBarHeight));
    stillImageView_ = ImageView::make(navigationBar_->bounds(), loadArtwork("loading", "png"));
    stillLogoView_ = ImageView::make(navigationBar_->bounds(), loadArtwork("bombing", "png"));
    stillLogoView_->setContentMode(ViewContentMode::ScaleAspectFit);
    navigationBar_->addSubview(stillImageView_);
    navigationBar_->addSubview(stillLogoView_);
    navigationBar_->setUserInteractionEnabled(false);
    view_->addSubview(navigationBar_);
    zuriBtn_ = ImageView::make(Rect(screen.width() - 64, screen.height() - 64, 56, 56), loadArtwork("rebomb1", "png"));
    zuriBtn_->setUserInteractionEnabled(false);
    view_->addSubview(zuriBtn_);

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
    // The worker keeps the editor alive until it has handed its result to the main queue.
    detachNewThread([self = shared_from_this()] { self->launchExecution(); });
}

void ZiraDorevViewController::launchExecution() {
    findFaces(userPhoto_);
    services_.mainQueue->async([self = shared_from_this()] { self->hideStillImage(); });
}

unsigned ZiraDorevViewController::findFaces(const Image& image) {
    std::vector<editor::FaceFeature> features;
    if (services_.detectFaces)
        for (const DetectedFace& face : services_.detectFaces(image))
            features.push_back({face.bounds, face.leftEyePosition, face.rightEyePosition});
    features = editor::sortedLeftToRight(std::move(features));

    consoleLog("num of features: %d", static_cast<int>(features.size()));
    const float photoHeight = image.size().height;
    for (const editor::FaceFeature& feature : features) {
        consoleLog("zaraFeature.bounds: %s", describe(feature.bounds).c_str());
        const float theta = editor::zaraAngle(feature.leftEyePosition, feature.rightEyePosition);
        consoleLog("ANGLE: %f", static_cast<double>(theta * 180.0f) / std::numbers::pi);
        const Rect rect = editor::zaraRectangle(feature.bounds, photoHeight);
        const float w = rect.size.width, h = rect.size.height;

        auto holder = View::make();
        holder->setBounds(Rect(0, 0, w, h));
        holder->setCenter(editor::zaraCenter(rect));

        auto inPlace = ImageView::make(holder->frame());
        inPlace->setBackgroundColor(kWhite);
        inPlace->setContentMode(ViewContentMode::ScaleAspectFill);
        inPlace->setClipsToBounds(true);
        inPlace->setUserInteractionEnabled(false);
        inPlace->setTag(editor::angleTag(theta));

        auto cutoutView = ImageView::make(Rect(0, 0, w, h), maskArtwork_);
        cutoutView->setAlpha(1.0f);
        cutoutView->setBackgroundColor(kWhite);
        cutoutView->setClipsToBounds(true);
        cutoutView->setUserInteractionEnabled(false);
        cutoutView->setTransform(AffineTransform::makeRotation(-theta));
        inPlace->addSubview(cutoutView);

        // The oval turned like the face, white around it: dark keeps, white removes.
        const Image maskRendering = imaging::imageWithView(*inPlace);
        const Image faceCrop = imaging::crop(image, rect);
        const Image cutout = imaging::maskImage(faceCrop, maskRendering);

        // The same cut-out turned upright, transparent outside the oval.
        cutoutView->setImage(cutout);
        inPlace->setBackgroundColor(std::nullopt);
        cutoutView->setTransform(AffineTransform::identity());
        cutoutView->setTransform(AffineTransform::makeRotation(theta));
        cutoutView->setBackgroundColor(std::nullopt);
        const Image upright = imaging::imageWithView(*inPlace);

        // Back to showing the cut-out exactly over the face.
        cutoutView->setTransform(AffineTransform::identity());
        subviewsHolder_->addSubview(inPlace);
        zaraImgViewArr_.push_back(inPlace);
        zaraViewArr_.push_back(holder);
        zaraImgArr_.push_back(upright);
    }
    for (const auto& iv : zaraImgViewArr_) consoleLog("iv.frame: %s", describe(iv->frame()).c_str());
    totalNumberOfFaces_ = static_cast<int>(features.size());
    return static_cast<unsigned>(features.size());
}

void ZiraDorevViewController::hideStillImage() {
    loading_ = false;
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
    zuriBtn_->setUserInteractionEnabled(true);
}

void ZiraDorevViewController::showNotEnoughFacesAlert() {
    Alert alert{"Error!", "Two or more faces needed for bombing", "OK", {}, kNotEnoughFacesAlertTag};
    services_.alerts->show(alert, weak_from_this());
}

void ZiraDorevViewController::done() {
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
    for (const auto& copy : pastedCopies()) {
        // Selection of a copy by a tap belongs to the interactive editing layer; the
        // recogniser is in place so that a host can deliver taps to the copy.
        copy->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {}));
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

    View& window = services_.window ? *services_.window : *view_;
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
    services_.animator->animate(
        window, kBombingDuration,
        [&] {
            flashView_->setAlpha(0);
            for (std::size_t j = 0; j < copies.size(); ++j) {
                const auto t = static_cast<std::size_t>(targets[j]);
                const View& target = *zaraViewArr_[t];
                const int targetTag = zaraImgViewArr_[t]->tag();
                copies[j]->setFrame(editor::copyFrame(sourceTag, target.frame(), target.center()));
                copies[j]->setTransform(
                    AffineTransform::makeRotation(static_cast<float>(-editor::angleFromTag(targetTag))));
                zaraImgViewArr_[t]->setTransform(AffineTransform::makeScale(kCoveredFaceScale, kCoveredFaceScale));
                consoleLog("switchFaces: %s", describe(target.frame()).c_str());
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

void ZiraDorevViewController::exitEditMode() {
    // Selection and the delete button belong to interactive editing; with none on
    // screen there is nothing to leave.
}

void ZiraDorevViewController::showHelpOnFirstTimeUse() {
    // The first-use instructions are shown by the interactive editing layer.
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
    consoleLog("IMGI SIZE: %f %f", static_cast<double>(rendered.size().width),
               static_cast<double>(rendered.size().height));
    auto jpeg = jpegRepresentation(rendered, kSharedJpegQuality);
    return jpeg ? std::move(jpeg).value() : std::vector<std::uint8_t>{};
}

Image ZiraDorevViewController::takeSnapShot() const {
    auto decoded = decodeImage(takeSnapShotJpeg());
    return decoded ? decoded.value() : Image();
}

}  // namespace mugzap
