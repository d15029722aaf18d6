/*
 * Drives the home screen. viewDidLoad builds the logo, the shaking middle picture, three
 * photo-source buttons and the bar items, then counts the load in the defaults and queues the
 * start-up promotion. A picked file is decoded on a background queue and shrunk if a side exceeds
 * kLargestPhotoSide. It is then passed to an editor controller, which is also built in the
 * background and presented from the main queue. Callbacks stored in views, timers and queued
 * blocks reach the controller through weak pointers, so it must be owned by a shared_ptr made by
 * init; once the owner lets go, those callbacks do nothing.
 */
#include "app/home_view_controller.h"

#include <algorithm>
#include <numbers>

#include "analytics/usage_analytics.h"
#include "app/glowing_button.h"
#include "app/home_layout.h"
#include "app/photo_fit.h"
#include "app/sister_app.h"
#include "editor/zira_dorev_view_controller.h"
#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/fb_main_selection_view_controller.h"
#include "platform/runtime/console.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/main_queue.h"
#include "platform/resources/named_image.h"
#include "platform/resources/resources.h"
#include "platform/runtime/timers.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"
#include "sdk/promotions/vlq_promotions.h"
#include "social/graph/facebook_permissions.h"
#include "ui/appearance.h"
#include "ui/photo_sharing_store.h"
#include "ui/progress_overlay.h"

namespace mugzap {

namespace {

// The defaults key under which the number of times this screen has loaded is kept.
constexpr const char* kHomeViewLoadsKey = "numberOfTimesHomeViewDidLoad";
constexpr const char* kTwitterAccount = "mugzapapp";
constexpr const char* kFacebookPageId = "301416206630423";
constexpr const char* kFacebookPageWebAddress = "https://www.facebook.com/mugzap";
constexpr const char* kInstagramFollowUrl = "instagram://user?username=mugzap";
// π/55 radians, about 3.3 degrees of tilt at the peak of a shake.
constexpr float kShakeAngle = std::numbers::pi_v<float> / 55;
constexpr double kShakeStepDuration = 0.05;
constexpr int kShakeRepeats = 4;

const Color kHomeBackground{1.0f, 0.96f, 0.9f, 1};
const Color kDarkHomeBackground{0.16f, 0.12f, 0.09f, 1};

// A picture that acts as a button, with the pressed and hover looks of one.
std::shared_ptr<ImageView> tappableImage(const Image& image, std::function<void()> action) {
    // Aspect-fit, so that artwork placed in frames of another shape keeps its proportions.
    auto view = imageButton(image, {}, std::move(action));
    view->setContentMode(ViewContentMode::ScaleAspectFit);
    return view;
}

}  // namespace

bool photoFitsEditor(Size size) {
    // Both sides must be at most kLargestPhotoSide; a photo exactly that size fits.
    return size.width <= static_cast<float>(kLargestPhotoSide) && size.height <= static_cast<float>(kLargestPhotoSide);
}

std::shared_ptr<HomeViewController> HomeViewController::init(HomeServices services) {
    // The controller must start out in a shared_ptr, because weak_from_this and shared_from_this
    // are used throughout.
    return std::shared_ptr<HomeViewController>(new HomeViewController(std::move(services)));
}

HomeViewController::HomeViewController(HomeServices services) : services_(std::move(services)) {}

// viewDidUnload checks each member before using it, so destroying a controller that never loaded
// does nothing harmful.
HomeViewController::~HomeViewController() { viewDidUnload(); }

void HomeViewController::logEvent(const std::string& name) const {
    if (services_.analytics) services_.analytics->logEvent(name);
}

void HomeViewController::viewDidLoad() {
    window_ = services_.navigator->makeScreenWindow();
    const Size area = window_->bounds().size;
    view_ = View::make(window_->bounds());
    window_->addSubview(view_);
    std::weak_ptr<HomeViewController> weak = weak_from_this();
    // The closure holds the view weakly, so the appearance observer does not keep the view alive.
    auto paint = [view = std::weak_ptr<View>(view_)](bool dark) {
        if (auto v = view.lock()) v->setBackgroundColor(dark ? kDarkHomeBackground : kHomeBackground);
    };
    paint(prefersDark(services_.appearance));
    if (services_.appearance) appearanceToken_ = services_.appearance->observe(paint);
    // Turns a member function into a callback that does nothing once the controller is gone.
    auto forward = [weak](void (HomeViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };

    logoImg_ = ImageView::make({}, imageNamed("MugzapLogo"));
    logoImg_->setContentMode(ViewContentMode::ScaleAspectFit);
    logoImg_->setAccessibility(AccessibleRole::Image, "Mugzap");
    view_->addSubview(logoImg_);

    // The middle picture shakes inside its own view and opens the follow menu.
    middleImageView_ = View::make();
    middlePic_ = tappableImage(imageNamed("MiddlePhoto"), forward(&HomeViewController::pressedLogo));
    middlePic_->setAccessibility(AccessibleRole::Button, "Tap me!", "Follow Mugzap on Twitter, Facebook or Instagram");
    middleImageView_->addSubview(middlePic_);
    view_->addSubview(middleImageView_);

    // The photo sources: the camera (tag 1), the library (tag 0), the social network.
    struct Source {
        const char* artwork;
        const char* name;
        std::function<void()> action;
    };
    // Same order as HomeLayout::sources: camera, library, social network.
    const std::vector<Source> sources = {
        {"CameraButton", "Camera",
         [weak] {
             if (auto self = weak.lock()) self->onBtnTap(1);
         }},
        {"LibraryButton", "Photo Library",
         [weak] {
             if (auto self = weak.lock()) self->onBtnTap(0);
         }},
        {"FacebookButton", "Facebook Photos", forward(&HomeViewController::pressedFBButton)},
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto button = tappableImage(imageNamed(sources[i].artwork), sources[i].action);
        // The camera button gets tag 1 and the others 0, matching the values the first two actions
        // pass to onBtnTap.
        button->setTag(i == 0 ? 1 : 0);
        button->setAccessibility(AccessibleRole::Button, sources[i].name);
        view_->addSubview(button);
        sourceButtons_.push_back(button);
    }
    // Requires window_, view_, the logo, the middle views and all source buttons to exist, so it
    // runs after they are made.
    layOut(area);

    // Bar: the glowing sister-app button and an invisible wider target on the left; the info button on the right.
    leftBarButton_ = GlowingButton::initWithImage(imageNamed("trymugtrade"), *services_.timers, *services_.animator);
    leftBarButton_->setGlowImage(imageNamed("trymugtradeglow"));
    leftBarButton_->setHighlightedImage(imageNamed("trymugtradehighlighted"));
    leftBarButton_->setAction(forward(&HomeViewController::pressedShare));
    leftBarButton_->startAnimating();
    leftBarButton_->setAccessibility(AccessibleRole::Button, "TRADE", "Opens Mugtrade, the sister app");
    // A wider invisible target beside the glowing button that triggers the same action.
    auto invisible = View::make(Rect(0, 0, 100, 32));
    invisible->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
        [action = forward(&HomeViewController::pressedShare)](GestureRecognizer&) { action(); }));
    leftItems_ = {leftBarButton_, invisible};
    auto fixedSpace = View::make(Rect(0, 0, 8, 32));
    fixedSpace->setUserInteractionEnabled(false);
    auto info = imageButton(imageNamed("InfoButton"), imageNamed("InfoButtonPressed"),
                            forward(&HomeViewController::pressedInfo));
    info->setAccessibility(AccessibleRole::Button, "Info");
    rightItems_ = {fixedSpace, info};

    fbPerms_ = facebookPermissions();
    // A repeating timer that starts a new shake every kShakeInterval.
    timer_ = services_.timers->scheduledTimer(kShakeInterval, true, forward(&HomeViewController::shakeMainphoto));

    if (services_.defaults) {
        // Increments the stored load count; a failed save is only logged.
        services_.defaults->setInteger(kHomeViewLoadsKey, services_.defaults->integerForKey(kHomeViewLoadsKey) + 1);
        if (auto error = services_.defaults->synchronize())
            MUGZAP_LOG("Could not save the load count: %s", error->description.c_str());
    }
    // The maker's start-up promotion, once this screen is on show.
    if (services_.promotions)
        services_.mainQueue->async([weak] {
            if (auto self = weak.lock())
                self->services_.promotions->defaultPromotionsForViewController(self->promotionHost());
        });
}

VLQPromotionHost HomeViewController::promotionHost() const { return {window_, services_.navigator}; }

void HomeViewController::viewDidUnload() {
    // Also called from the destructor, so every step must tolerate running twice.
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (leftBarButton_) leftBarButton_->stopAnimating();
    if (logoImg_) logoImg_->setImage({});
    if (middlePic_) middlePic_->setImage({});
}

void HomeViewController::layOut(Size area) {
    // A wide window gets the landscape arrangement rather than a shrunk portrait one.
    window_->setFrame(Rect({0, 0}, area));
    view_->setFrame(Rect({0, 0}, area));
    const HomeLayout layout = homeLayout(area);
    logoImg_->setFrame(layout.logo);
    middleImageView_->setFrame(layout.middle);
    // Must follow the container's frame, since it takes the container's new bounds.
    middlePic_->setFrame(middleImageView_->bounds());
    for (std::size_t i = 0; i < sourceButtons_.size(); ++i) sourceButtons_[i]->setFrame(layout.sources[i]);
}

Screen HomeViewController::screen() {
    Screen s;
    s.window = window_;
    s.leftBarItems = leftItems_;
    s.rightBarItems = rightItems_;
    s.didResize = [weak = weak_from_this()](Size size) {
        // Ignores zero or negative sizes, and resizes that arrive before viewDidLoad has made
        // view_.
        if (auto self = weak.lock(); self && self->view_ && size.width > 0 && size.height > 0) self->layOut(size);
    };
    // The screen keeps the controller alive for as long as the screen is held.
    s.owner = shared_from_this();
    return s;
}

void HomeViewController::shakeMainphoto() {
    // Turn to π/55 and back, four times, 0.05 s each way; a new shake replaces a running one.
    shakeStep(++shakeRun_, 0);
}

// Even steps tilt out and odd steps return. With kShakeRepeats 4 that is steps 0 to 7, the last
// being 7 because 7 + 1 >= 8, taking 8 × 0.05 = 0.4 s in all. A newer shake increases shakeRun_,
// and the older chain stops at its next step.
void HomeViewController::shakeStep(unsigned run, int step) {
    if (run != shakeRun_ || !middleImageView_) return;
    const bool out = step % 2 == 0;
    const bool last = step + 1 >= 2 * kShakeRepeats;
    std::weak_ptr<HomeViewController> weak = weak_from_this();
    services_.animator->animate(
        *middleImageView_, kShakeStepDuration,
        [&] { middleImageView_->setTransform(out ? AffineTransform::makeRotation(kShakeAngle) : AffineTransform()); },
        [weak, run, step, last](bool) {
            // The next step is chained from the completion, so each step starts after the previous
            // one has ended.
            if (auto self = weak.lock(); self && !last) self->shakeStep(run, step + 1);
        });
}

void HomeViewController::appWillEnterForeground() {
    if (!services_.promotions) return;
    VLQPromotions* promotions = services_.promotions;
    const VLQPromotionHost host = promotionHost();
    // The dismiss callback captures the same host, so the promotion is dismissed from the window
    // it was shown over.
    promotions->presentPromotionFromViewController(host, [promotions, host] {
        promotions->dismissPromotionFromViewController(host);
    });
}

void HomeViewController::onBtnTap(int tag) {
    // Any non-zero tag means the camera.
    logEvent(tag != 0 ? "Pressed camera" : "Pressed library");
    sType_ = tag != 0 ? ImagePickerSourceType::Camera : ImagePickerSourceType::PhotoLibrary;
    ImagePickerSourceType source = sType_;
    // Falls back to the library when the camera is unavailable, while sType_ still records the
    // camera as the choice.
    if (!services_.picker->isSourceTypeAvailable(source)) source = ImagePickerSourceType::PhotoLibrary;
    services_.picker->present(source, weak_from_this());
}

void HomeViewController::imagePickerDidFinishPickingFile(const std::filesystem::path& file) {
    // Shows the overlay only if it is not already showing, so repeated picks do not stack
    // overlays.
    if (!services_.overlay->visible())
        services_.overlay->showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    std::weak_ptr<HomeViewController> weak = weak_from_this();
    MainQueue* queue = services_.mainQueue;
    services_.background([weak, queue, file] {
        // Decoded off the main queue. The result is held in a shared_ptr so that the main-queue
        // block can capture it by copy.
        auto photo = std::make_shared<Result<Image>>(readPhotoForEditing(file));
        queue->async([weak, file, photo] {
            auto self = weak.lock();
            if (!self) return;
            // On failure the overlay goes away here. On success it stays up until the editor is
            // ready.
            if (!*photo) {
                self->services_.overlay->dismissOverlay();
                MUGZAP_LOG("Could not read %s: %s", file.c_str(), photo->error().description.c_str());
                Alert alert{"Error!",
                            "Could not open \"" + file.filename().string() + "\" as a photo. " +
                                "Please choose a JPEG, PNG, WebP or HEIC picture.",
                            "OK",
                            {},
                            0};
                self->services_.alerts->show(alert, weak);
                return;
            }
            self->imagePickerControllerDidFinishPickingImage(photo->value());
        });
    });
}

void HomeViewController::imagePickerDidFinishPickingImage(Image image) {
    imagePickerControllerDidFinishPickingImage(std::move(image));
}

void HomeViewController::openPhotoFile(const std::filesystem::path& file) { imagePickerDidFinishPickingFile(file); }

void HomeViewController::imagePickerControllerDidFinishPickingImage(Image image) {
    // Only an oversized photo is refitted; one that fits is passed on as it is.
    if (!photoFitsEditor(image.size())) image = fitPhotoForEditing(image);
    showZiraDorevViewWithImage(std::move(image));
    logEvent("Chose image from library or camera");
}

void HomeViewController::imageChosenWithPicker(Image image) {
    if (!photoFitsEditor(image.size())) image = fitPhotoForEditing(image);
    showZiraDorevViewWithImage(std::move(image));
    logEvent("Chose image from FB");
}

void HomeViewController::showZiraDorevViewWithImage(Image image) {
    if (!services_.overlay->visible())
        services_.overlay->showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    std::weak_ptr<HomeViewController> weak = weak_from_this();
    // A copy per editor, so the window, overlay and callbacks set below do not change the stored
    // services.
    EditorServices editorServices = services_.editorServices;
    // The window is made here on the main queue, before the background block runs.
    editorServices.window = services_.navigator->makeScreenWindow();
    editorServices.windowOverlay = services_.navigator->windowOverlay();
    editorServices.makeUpgradeButton = [timers = services_.timers, animator = services_.animator](
                                           std::function<void()> action) -> std::shared_ptr<View> {
        auto button = GlowingButton::initWithImage(imageNamed("UpgradeButton"), *timers, *animator);
        button->setGlowImage(imageNamed("UpgradeButtonGlow"));
        button->setHighlightedImage(imageNamed("UpgradeButtonPressed"));
        button->setAction(std::move(action));
        button->startAnimating();
        button->setAccessibility(AccessibleRole::Button, "MUG TRADE", "Opens Mugtrade, the sister app");
        return button;
    };
    editorServices.dismiss = [weak] {
        if (auto self = weak.lock()) self->services_.navigator->dismissModal(true);
    };
    MainQueue* queue = services_.mainQueue;
    // The editor is built off the main queue. The image is moved in, and the block is mutable so
    // that it can be moved on again.
    services_.background([weak, queue, image = std::move(image), editorServices]() mutable {
        auto window = editorServices.window;
        auto editor = ZiraDorevViewController::initWithImage(std::move(image), std::move(editorServices));
        queue->async([weak, editor, window] {
            auto self = weak.lock();
            if (!self) return;
            self->services_.overlay->dismissOverlay();
            // Presenting and dismissing the overlay happen back on the main queue, and only if the
            // controller still exists.
            self->presentEditor(editor, window);
        });
    });
}

void HomeViewController::setBlendCopies(bool blend) {
    // Stored so that editors made later start with the same setting, and also applied to any open
    // editor.
    services_.editorServices.blendCopies = blend;
    if (auto open = editor()) open->setBlendCopies(blend);
}

void HomeViewController::presentEditor(const std::shared_ptr<ZiraDorevViewController>& editor,
                                       const std::shared_ptr<View>& window) {
    // The setting may have changed while the editor was being made.
    editor->setBlendCopies(services_.editorServices.blendCopies);
    // The editor's view is only added to the window after viewDidLoad has run.
    editor->viewDidLoad();
    window->addSubview(editor->view());
    editor_ = editor;
    services_.navigator->presentModally(editor->screen(), ModalTransitionStyle::FlipHorizontal, true);
    if (editorPresented_) editorPresented_(editor);
}

void HomeViewController::pressedFBButton() {
    logEvent("Clicked Facebook Button");
    std::weak_ptr<HomeViewController> weak = weak_from_this();
    auto onError = [weak](const std::string& reason) {
        auto self = weak.lock();
        if (!self) return;
        MUGZAP_LOG("Error while logging in: %s", reason.c_str());
        self->services_.alerts->show(
            {"Error!", "Could not sign in. Please authenticate with Facebook to use this feature.", "OK", {}, 0}, weak);
    };
    // With no login client the user sees the same sign-in error alert as for a failed login.
    if (!services_.loginToFacebook) {
        onError("no social-network client");
        return;
    }
    services_.loginToFacebook(
        [weak] {
            if (auto self = weak.lock()) self->presentPhotoSources();
        },
        onError);
}

void HomeViewController::presentPhotoSources() {
    // Without a social-network client or an image loader, nothing is shown.
    if (!services_.facebook || !services_.imageLoader) return;
    PhotoSourceServices photos;
    photos.context() = services_.context();
    photos.navigator = services_.navigator;
    photos.overlay = services_.overlay;
    photos.facebook = services_.facebook;
    photos.imageLoader = services_.imageLoader;
    // A navigation stack for the social-network picker, given this controller as its owner.
    auto stack = FacebookPickerNavigationController::make(*services_.navigator, shared_from_this());
    auto menu = FBMainSelectionViewController::init(photos, stack);
    menu->viewDidLoad();
    stack->presentRoot(menu->screen(), true);
}

void HomeViewController::imageChosenWithPicker(Image image, GridViewController&) {
    // The editor comes over the grid, which stays beneath it.
    imageChosenWithPicker(std::move(image));
}

void HomeViewController::pressedLogo() {
    logEvent("Pressed middle picture");
    // Index 0 is "No thanks"; indices 1 to 3 are the three services in this order, as
    // alertViewDidDismissWithButtonIndex expects.
    services_.alerts->show({"See the best of Mugzap!",
                            "Follow us here:",
                            "No thanks",
                            {"Twitter", "Facebook", "Instagram"},
                            kFollowAlertTag},
                           weak_from_this());
}

void HomeViewController::pressedShare() {
    openSisterApp(services_.urls, services_.analytics, services_.switchToAppStoreWithItunesID);
}

void HomeViewController::pressedInfo() {
    logEvent("Pressed info");
    if (services_.presentInfo) services_.presentInfo();
}

void HomeViewController::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    UrlOpener& urls = *services_.urls;
    // Handles only the follow alert's non-cancel buttons and the second alert's Download button;
    // any other index or tag does nothing.
    if (alert.tag == kFollowAlertTag && buttonIndex == 1) {
        if (services_.followOnTwitter) services_.followOnTwitter(kTwitterAccount);
    } else if (alert.tag == kFollowAlertTag && buttonIndex == 2) {
        const std::string profile = std::string("fb://profile/") + kFacebookPageId;
        // Opens the app's profile link when the device can open it, otherwise the web page.
        urls.openURL(urls.canOpenURL(profile) ? profile : kFacebookPageWebAddress);
    } else if (alert.tag == kFollowAlertTag && buttonIndex == 3) {
        // If the app cannot be opened, a second alert offers a download; its button index 1 leads
        // to the store page below.
        if (urls.canOpenURL(kInstagramFollowUrl)) urls.openURL(kInstagramFollowUrl);
        else
            services_.alerts->show({"",
                                    "Please download and install Instagram to follow Mugzap",
                                    "No thanks",
                                    {"Download"},
                                    kInstagramAlertTag},
                                   weak_from_this());
    } else if (alert.tag == kInstagramAlertTag && buttonIndex == 1) {
        openPhotoSharingAppStorePage(services_, services_.overlay);
    }
}

}  // namespace mugzap
