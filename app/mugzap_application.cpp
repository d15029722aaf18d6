/*
 * Builds and runs the single GTK application. Startup sets up the styling, dark-mode tracking,
 * termination handling and activity watching. The first activation or open calls launch, which
 * creates the window, the pickers and presenters, and the Facebook, Twitter, rating, sharing,
 * promotion and maker SDK services, then hands them to the AppDelegate; later activations only
 * count as coming back to the foreground. Many lambdas capture this and read members when they
 * run, so launch builds each member before anything that presents on it or calls into it. Closing
 * the window can be held back by a discard prompt, and a close that goes ahead saves the window's
 * size for restoreWindowSize on the next launch.
 */
#include "app/mugzap_application.h"

#include <adwaita.h>
#include <gtkmm.h>

#include "analytics/attribution_tracker.h"
#include "analytics/usage_analytics.h"
#include "app/app_delegate.h"
#include "app/home_view_controller.h"
#include "app/link_share_helper.h"
#include "app/maker_sdk.h"
#include "app/outside_services.h"
#include "app/rating_prompt.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/host/audio_gstreamer.h"
#include "platform/runtime/console.h"
#include "platform/faces/face_detection.h"
#include "platform/gtk/about_window.h"
#include "platform/gtk/adw_alert_presenter.h"
#include "platform/gtk/camera_capture_picker.h"
#include "platform/gtk/display_facts.h"
#include "platform/host/push_notifications.h"
#include "platform/gtk/file_chooser_picker.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/webkit_web_dialog.h"
#include "platform/gtk/photo_input.h"
#include "platform/graphics/image_codec.h"
#include "platform/resources/resources.h"
#include "platform/gtk/window_activity_watcher.h"
#include "platform/runtime/application_activity.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/termination.h"
#include "platform/runtime/timers.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "platform/url_loading/url_cache.h"
#include "platform/views/animator.h"
#include "promotions/vlq_promotion_screens.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_sdk.h"
#include "sdk/promotions/vlq_promotions.h"
#include "platform/gtk/webkit_authorization_page.h"
#include "platform/host/twitter_accounts.h"
#include "platform/runtime/notification_center.h"
#include "app/tweet_sheet_window.h"
#include "info/desktop_info.h"
#include "sharing/desktop_sharing.h"
#include "social/twitter/ruzorezev.h"
#include "social/graph/facebook_permissions.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "platform/url_loading/url_cache.h"
#include "ui/appearance.h"
#include "ui/progress_overlay.h"
#include "ui/progress_overlay_view.h"

namespace mugzap {
namespace {

// Identifies the application to GIO, so a second process hands its activation or files to the
// running one; push registration and the About window also receive it.
constexpr const char* kApplicationId = "io.github.mugzap.Mugzap";
constexpr const char* kBundleVersion = "0.1";
// The rating prompt receives it as a number, and its store page passes it to storeHandOff_ as a
// decimal string.
constexpr int kMugzapItunesId = 651409410;
// The window's size as the user left it, in the user defaults.
constexpr const char* kWindowWidthKey = "MugzapWindowWidth";
constexpr const char* kWindowHeightKey = "MugzapWindowHeight";
// Kept apart from the size, so the saved width and height stay the unmaximised ones and maximising
// is applied on top when the window is restored.
constexpr const char* kWindowMaximizedKey = "MugzapWindowMaximized";

// An alert's answer, to a function.
class AlertAnswer : public AlertViewDelegate {
public:
    explicit AlertAnswer(std::function<void(int)> answered) : answered_(std::move(answered)) {}
    void alertViewDidDismissWithButtonIndex(const Alert&, int buttonIndex) override { answered_(buttonIndex); }

private:
    std::function<void(int)> answered_;
};

// The bars' look: the orange top bar, deep enough for white text at 4.5:1 or more (4.6 at
// its lightest), and our buttons on it flat, in the artwork's condensed face, with hover and
// pressed looks. The window's own controls (minimise, maximise, close) keep the desktop's style.
constexpr const char* kStyleSheet = R"css(
window.mugzap { background-color: @window_bg_color; }
window.mugzap headerbar {
  background-image: linear-gradient(to bottom, #c05400, #a84800);
  color: white;
  box-shadow: inset 0 -1px #6e3000;
}
window.mugzap headerbar .title { font-family: "Roboto Condensed"; font-weight: bold; color: white; }
window.mugzap headerbar box.start, window.mugzap headerbar box.end { border-spacing: 0; }
window.mugzap headerbar button.bar-button,
window.mugzap headerbar menubutton.bar-button > button {
  font-family: "Roboto Condensed";
  font-weight: bold;
  color: white;
  background: none;
  border: none;
  box-shadow: none;
  min-width: 44px;
  min-height: 44px;
  padding: 0;
}
window.mugzap headerbar button.bar-button:hover,
window.mugzap headerbar menubutton.bar-button > button:hover { background-color: rgba(255, 255, 255, 0.18); }
window.mugzap headerbar button.bar-button:active,
window.mugzap headerbar menubutton.bar-button > button:active,
window.mugzap headerbar menubutton.bar-button > button:checked { background-color: rgba(0, 0, 0, 0.22); }
)css";

}  // namespace

// GLib reference-counts the application, so the new instance goes straight into a RefPtr that owns
// it. The constructor is protected, so this is the only way to make one.
Glib::RefPtr<MugzapApplication> MugzapApplication::create() {
    return Glib::make_refptr_for_instance(new MugzapApplication());
}

// With HANDLES_OPEN, GIO routes file and URI arguments to on_open instead of on_activate,
// including those from a second launch.
MugzapApplication::MugzapApplication() : Gtk::Application(kApplicationId, Gio::Application::Flags::HANDLES_OPEN) {}

MugzapApplication::~MugzapApplication() = default;

void MugzapApplication::on_startup() {
    // The base class must start first, because libadwaita and the default display need GTK
    // initialised.
    Gtk::Application::on_startup();
    adw_init();
    // Dialogs, the chooser and our own backgrounds follow the desktop's light or dark preference.
    AdwStyleManager* style = adw_style_manager_get_default();
    // Reads the current preference before connecting, because the notify signal only reports later
    // changes.
    appearance_.setDark(adw_style_manager_get_dark(style));
    // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK
    // accepts; this travels as user data to reach the application.
    g_signal_connect(style, "notify::dark", G_CALLBACK(+[](AdwStyleManager* manager, GParamSpec*, gpointer self) {
                         static_cast<MugzapApplication*>(self)->appearance_.setDark(
                             adw_style_manager_get_dark(manager));
                     }),
                     this);
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kStyleSheet);
    // Added at application priority for the whole default display, so windows made later in launch
    // get the rules too.
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The application icon as the build draws it, for when it is not installed (About shows it).
    if (const auto icons = pathForResourceFolder("icons/512x512/apps"); !icons.empty())
        Gtk::IconTheme::get_for_display(Gdk::Display::get_default())->add_search_path(icons.string());
    // Quit in order, so that the user defaults write what is still unsaved.
    handleTerminationSignal([this] { quit(); });
    // Leaving the application for another (and coming back) is told to whoever listens.
    activity_ = std::make_unique<ApplicationActivity>();
    // Window focus changes become the application's active state; the watcher only reports, and
    // ApplicationActivity passes the state on.
    activityWatcher_ = std::make_unique<WindowActivityWatcher>([this](bool active) { activity_->setActive(active); });
}

void MugzapApplication::on_activate() {
    // Runs for a plain launch and for a second launch without files: the first time builds
    // everything, later times count as a return to the foreground. Both paths end with the window
    // presented.
    if (!window_) launch();
    else enteredForeground();
    window_->present();
}

void MugzapApplication::on_open(const type_vec_files& files, const Glib::ustring&) {
    if (!window_) launch();
    else enteredForeground();
    window_->present();
    // Only the first local file becomes the photo, because each openPhoto pops back and replaces
    // the one before. Any other scheme goes to the delegate as a URL. Example: a.jpg, b.jpg and
    // one URL open a.jpg, skip b.jpg and pass the URL to openURL.
    bool photoOpened = false;
    for (const auto& file : files) {
        const std::string scheme = file->get_uri_scheme();
        if (scheme == "file" && !photoOpened) {
            photoOpened = true;
            openPhoto(file->get_path());
        } else if (scheme != "file") {
            delegate_->openURL(file->get_uri());
        }
    }
}

// Runs once, from the first on_activate or on_open. All the settings made before launch
// (useCamera, useMakerBackend, useGraph, setShowsPromotions, setLaunchedHandler) are read here.
void MugzapApplication::launch() {
    MainQueue& queue = MainQueue::shared();
    timers_ = std::make_unique<MainQueueTimerSource>();
    animator_ = std::make_unique<Animator>(queue);
    window_ = std::make_unique<MainWindow>(*animator_);
    overlayView_ = ProgressOverlayView::make(ProgressOverlay::sharedView(), *animator_);
    // While the overlay blocks, the window lets the overlay take the input, so the screens beneath
    // cannot be used.
    overlayView_->setBlockingHandler([this](bool blocks) { window_->setScreensOverlayTakesInput(blocks); });
    window_->setScreensOverlay(overlayView_, [this](Size size) { overlayView_->setScreenSize(size); });
    // Registering the window keeps the application running while the window is open.
    add_window(*window_);
    // Presenters and pickers reach the window through a getter that reads window_ each time they
    // present.
    alerts_ = std::make_unique<AdwAlertPresenter>([this] { return window_.get(); });
    library_ = std::make_unique<FileChooserPicker>([this] { return window_.get(); });
    camera_ = std::make_unique<CameraCapturePicker>([this] { return window_.get(); }, *library_, makeCaptureSession_);
    // cameraAvailable_ and makeCaptureSession_ are read at this point, so a camera set with
    // useCamera only counts if it was set before the launch.
    picker_ = std::make_unique<PhotoSourcePicker>(cameraAvailable_, *library_, *camera_);
    audio_ = std::make_unique<GStreamerAudioServices>();

    const OutsideServices& outside = outsideServices();
    storeHandOff_ = std::make_unique<linkShareHelper>(urls_, VLQNetworking::sharedInstance(), outside.store);
    // context is copied by value into home, editor and AppServices below, so appearance and the
    // store hand-off are set on it first.
    auto context = ScreenContext::of(queue, *animator_, *alerts_, urls_, audio_.get(), &standardUserDefaults(),
                                     &UsageAnalytics::sharedInstance());
    context.appearance = &appearance_;
    context.switchToAppStoreWithItunesID = [this](const std::string& id) {
        storeHandOff_->switchToAppStoreWithItunesID(id);
    };

    HomeServices home;
    home.context() = context;
    home.timers = timers_.get();
    home.overlay = &ProgressOverlay::sharedView();
    home.picker = picker_.get();
    home.navigator = window_.get();
    // Each piece of background work runs on its own detached thread; nothing joins it or waits for
    // it.
    home.background = [](std::function<void()> work) { detachNewThread(std::move(work)); };
    EditorServices& editor = home.editorServices;
    editor.context() = context;
    editor.pointerOnly = [] { return pointerOnlyDisplay(); };
    editor.detectFaces = [](const Image& image) {
        auto detector = FaceDetector::shared();
        // When the shared detector cannot be made, the failure is logged and an empty list is
        // returned, so the editor sees a photo with no faces instead of an error.
        if (!detector) {
            MUGZAP_LOG("No face detector: %s", detector.error().description.c_str());
            return std::vector<DetectedFace>{};
        }
        return detector.value()->facesInImage(image, 2);
    };
    RatingPromptConfiguration rating;
    rating.bundleVersion = kBundleVersion;
    rating.appStoreId = kMugzapItunesId;
    rating.storePage = [this] { return storeHandOff_->handOffURL(std::to_string(kMugzapItunesId)); };
    rating.networkCheckURL = outside.networkCheck;
    // Installed as the shared instance before the delegate exists, so the static
    // userDidSignificantEvent and appLaunched calls wired below always have a prompt to reach.
    RatingPrompt::setSharedInstance(RatingPrompt::make(standardUserDefaults(), *alerts_, urls_, rating));
    KTFacebookEnvironment graph;
    graph.defaults = &standardUserDefaults();
    graph.urls = &urls_;
    graph.webDialogs = webKitDialogPresenter([this]() -> Gtk::Window* { return window_.get(); });
    graph.graphBaseURL = outside.graph;
    graph.dialogBaseURL = outside.graphDialog;
    graph.mobileDialogBaseURL = outside.graphBrowserDialog;
    // useGraph only replaces the API base URL; the two dialog URLs stay as configured.
    if (!graphBaseURL_.empty()) graph.graphBaseURL = graphBaseURL_;
    facebook_ = std::make_unique<KTFacebook>(graph);
    facebook_->setUseSSO(outside.graphSingleSignOn);
    imageLoader_ = std::make_unique<KTImageLoader>(URLCache::sharedURLCache());
    home.facebook = facebook_.get();
    home.imageLoader = imageLoader_.get();
    // Every fresh login's token goes to the maker SDK's shared identity, for the sister apps.
    FacebookTokenHandOff registerVelqorFacebookToken = [this](const std::string& token) {
        if (makerSdk_) makerSdk_->registerFacebookToken(token);
    };
    // sharing_ and info_ must exist before useTwitter, which wires Twitter into both of them.
    sharing_ = std::make_unique<DesktopSharing>(
        editor, ProgressOverlay::sharedView(), *window_,
        [this] {
            // A weak reference to the editor marks its picture as saved or shared for
            // holdsUnsharedPicture, without keeping the editor alive.
            sharedEditor_ = delegate_->homeScreen()->editor();
            RatingPrompt::userDidSignificantEvent(true);
        },
        facebook_.get(), registerVelqorFacebookToken);
    info_ = std::make_unique<DesktopInfo>(context, ProgressOverlay::sharedView(), *window_, facebook_.get(),
                                          registerVelqorFacebookToken);
    info_->setUserDidSignificantEvent([] { RatingPrompt::userDidSignificantEvent(true); });
    home.presentInfo = [this] { info_->presentInfo(); };
    home.loginToFacebook = [this, registerVelqorFacebookToken](std::function<void()> onSuccess,
                                                               std::function<void(const std::string&)> onError) {
        // After a successful login, the new token (if there is one) goes to the maker SDK before
        // the caller's success handler runs. Errors reach the caller only as their description.
        facebook_->loginWithPermissions(
            facebookPermissions(),
            [this, registerVelqorFacebookToken, onSuccess = std::move(onSuccess)] {
                if (const auto token = facebook_->accessToken()) registerVelqorFacebookToken(*token);
                onSuccess();
            },
            [onError](const Error& error) { onError(error.description); });
    };
    editor.pushShareScreen = [this](Image picture) { sharing_->pushShareScreen(std::move(picture)); };
    // Beside the share screen's own word and sound: where the file went, and a way to it.
    sharing_->setPictureSavedHandler([this](const std::filesystem::path& file) {
        // Names the file's last two folders. Example: /home/u/Pictures/Mugzap/x.jpg gives
        // "Pictures/Mugzap".
        const std::string folder =
            file.parent_path().parent_path().filename().string() + "/" + file.parent_path().filename().string();
        window_->showToast("Saved to " + folder, "Open", [file] {
            // A failure to open the file in the default viewer is only logged; the toast has
            // already said where the file went.
            try {
                Gio::AppInfo::launch_default_for_uri(Glib::filename_to_uri(file.string()));
            } catch (const Glib::Error& e) {
                MUGZAP_LOG("Cannot show %s: %s", file.c_str(), e.what());
            }
        });
    });
    useTwitter();
    home.followOnTwitter = [this](const std::string& user) {
        // Without a consumer key the API cannot be used, so following falls back to opening the
        // user's page in the browser.
        if (twitter_.consumer.key.empty()) urls_.openURL("https://twitter.com/" + user);
        else TwitterUtil::followThisUser(twitter_, user, true);
    };
    info_->setFollowOnTwitter(home.followOnTwitter);

    // The SDK describes the display it cannot ask for itself.
    (void)VLQDevice::sharedInstance(primaryScreenFacts());
    VLQSdk& sdk = VLQSdk::sharedInstance();
    // Order of precedence: the backend given to useMakerBackend, then the configured one, else
    // whatever the SDK already holds.
    if (!makerBackend_.empty()) sdk.context().baseURL = makerBackend_;
    else if (!outside.makerBackend.empty()) sdk.context().baseURL = outside.makerBackend;
    makerSdk_ = std::make_unique<MakerSdk>(sdk);
    usePromotions(context, sdk);
    // The promotions are always built; setShowsPromotions(false) only keeps them off the home
    // screen.
    if (showsPromotions_) home.promotions = promotions_.get();

    AppServices app;
    app.context() = context;
    app.attribution = &AttributionTracker::sharedManager();
    app.push = makerSdk_.get();
    app.startMakerSdk = [this](std::function<void()> done) { makerSdk_->start(std::move(done)); };
    app.sharedFacebookToken = [this] { return makerSdk_->sharedFacebookToken(); };
    app.registerForRemoteNotifications = [this](std::function<void(const std::string&)> tokenArrived) {
        push_ = PushRegistration::registerForRemoteNotifications(kApplicationId, std::move(tokenArrived));
    };
    app.navigator = window_.get();
    // home is captured by copy, so the home screen is built from the services as they stand at
    // this point; later changes to home would not reach it.
    app.makeHomeScreen = [home] { return HomeViewController::init(home); };
    app.ratingPromptAppLaunched = [] { RatingPrompt::appLaunched(true); };
    app.facebook = facebook_.get();
    app.handleFacebookCallbackURL = [this](const std::string& url) { facebook_->handleCallbackURL(url); };
    // The delegate comes last because everything in app points at objects built above.
    delegate_ = std::make_shared<AppDelegate>(std::move(app));
    delegate_->didFinishLaunching();

    // The surface only exists once the window is realised, so the minimise watch waits for
    // realize; passing true runs the handler after the default one.
    window_->signal_realize().connect([this] { watchMinimising(); }, true);
    // Restored before on_activate or on_open first presents the window, because the default size
    // only applies to the window's first showing.
    restoreWindowSize();
    // Connected to run before the default handlers, so a true result from closeRequested keeps the
    // window open.
    window_->signal_close_request().connect([this] { return closeRequested(); }, false);
    photoInput_ = std::make_unique<PhotoInput>(
        *window_, PhotoInputHandlers{[this](const std::filesystem::path& path) { openPhoto(path); },
                                     [this](std::vector<std::uint8_t> data) { openPhotoData(data); },
                                     [this](const std::string& why) {
                                         alerts_->show(Alert{"Nothing to paste", why, "OK", {}, 0}, {});
                                     }});
    addMenuAndShortcuts();
    // The launched handler runs once the menu and shortcuts are in place.
    if (launched_) launched_();
}

// The maker's promotion screens over this window, their remote pictures through the image loader.
void MugzapApplication::usePromotions(const ScreenContext& context, VLQSdk& sdk) {
    // A loader kept apart from imageLoader_ for the promotions. A picture that fails to load
    // reaches the promotions as an empty Image.
    promotionImages_ = std::make_unique<KTImageLoader>(URLCache::sharedURLCache());
    VLQPromotionViewServices services;
    services.context() = context;
    services.navigator = window_.get();
    services.loadImage = vlqImageLoader([this](const std::string& url, std::function<void(Image)> done) {
        promotionImages_->getImageAtURL(url, [done](const std::optional<Error>&, const std::optional<Image>& image,
                                                    const std::string&, bool) { done(image ? *image : Image{}); });
    });
    promotionScreens_ = std::make_unique<VLQPromotionScreens>(std::move(services));
    promotions_ = std::make_unique<VLQPromotions>(VLQPromotions::make(sdk, urls_, *promotionScreens_));
}

// Twitter through the accounts the user authorised in the client's WebKit page.
void MugzapApplication::useTwitter() {
    twitterAccounts_ = std::make_unique<TwitterAccountStore>(standardUserDefaults(), *alerts_);
    twitter_.defaults = &standardUserDefaults();
    twitter_.alerts = alerts_.get();
    twitter_.overlay = &ProgressOverlay::sharedView();
    twitter_.notifications = &NotificationCenter::defaultCenter();
    twitter_.accounts = twitterAccounts_.get();
    const OutsideServices& outside = outsideServices();
    twitter_.consumer = outside.twitterConsumer;
    twitter_.hosts = outside.twitter;
    RUZorezev& client = RUZorezev::sharedInstance();
    client.setOauthConsumerKey(outside.twitterConsumer.key);
    client.setOauthConsumerSecret(outside.twitterConsumer.secret);
    client.setHosts(outside.twitter);
    // Each authorisation gets a new WebKit page over the current window.
    client.setAuthorizationPageMaker([this] { return std::make_shared<WebKitAuthorizationPage>(window_.get()); });
    twitter_.authorise = [](std::function<void(std::optional<TwitterAccount>)> done) {
        RUZorezev& twitter = RUZorezev::sharedInstance();
        // Completes with an account only when the client ends with a token. A missing token or any
        // error completes with nothing, so callers handle a single result shape.
        twitter.authenticateWithCompletionHandler(
            [done] {
                RUZorezev& authorised = RUZorezev::sharedInstance();
                const auto& token = authorised.oauthToken();
                if (!token) return done(std::nullopt);
                done(TwitterAccount{authorised.username(), authorised.userID(), token->key, token->secret});
            },
            [done](const std::optional<Error>&) { done(std::nullopt); });
    };
    auto presentTweetSheet = [this](std::shared_ptr<TweetSheet> sheet) {
        TweetSheetWindow::present(window_.get(), std::move(sheet));
    };
    sharing_->useTwitter(twitter_, presentTweetSheet);
    info_->useTwitter(twitter_, presentTweetSheet);
}

bool MugzapApplication::holdsUnsharedPicture() const {
    // True when the home screen's editor holds pasted copies and is not the editor recorded as
    // last saved or shared. Without a delegate, home screen or editor, nothing is held and closing
    // never asks.
    auto editor = delegate_ && delegate_->homeScreen() ? delegate_->homeScreen()->editor() : nullptr;
    return editor && !editor->pastedCopies().empty() && sharedEditor_.lock() != editor;
}

bool MugzapApplication::closeRequested() {
    // Returning true keeps the window open while the alert is up. Button index 1 (Discard, the
    // first extra button) sets discardConfirmed_ and closes again, which now passes straight
    // through; any other index leaves the window as it is.
    if (!discardConfirmed_ && holdsUnsharedPicture()) {
        discardPrompt_ = std::make_shared<AlertAnswer>([this](int button) {
            if (button != 1) return;
            discardConfirmed_ = true;
            window_->close();
        });
        alerts_->show(Alert{"Discard this picture?",
                            "The bombed picture has not been saved or shared.",
                            "Cancel",
                            {"Discard"},
                            0},
                      discardPrompt_);
        return true;
    }
    // Reached only when the close goes ahead, so a cancelled close saves nothing.
    saveWindowSize();
    return false;
}

void MugzapApplication::openPhoto(const std::string& path) {
    // Pops back to the home screen first so the photo replaces whatever screen was above it, and
    // records the time that photoOpenedAt reports.
    window_->popToRootScreen();
    photoOpenedAt_ = MainQueue::now();
    delegate_->homeScreen()->openPhotoFile(path);
}

void MugzapApplication::openPhotoData(const std::vector<std::uint8_t>& data) {
    auto photo = decodeImage(data);
    // Clipboard bytes that do not decode as an image show an alert and leave the screens
    // untouched.
    if (!photo) {
        MUGZAP_LOG("Could not read the pasted picture: %s", photo.error().description.c_str());
        alerts_->show(Alert{"Error!", "Could not open the pasted picture as a photo.", "OK", {}, 0}, {});
        return;
    }
    window_->popToRootScreen();
    photoOpenedAt_ = MainQueue::now();
    delegate_->homeScreen()->imagePickerDidFinishPickingImage(std::move(photo.value()));
}

void MugzapApplication::addMenuAndShortcuts() {
    add_action("paste", [this] { photoInput_->paste(); });
    // A check item: activating it turns the state over, and the editor follows the state.
    auto blend = Gio::SimpleAction::create_bool("blend", false);
    // Follows the state rather than the activation, since GIO turns a boolean action's state over
    // itself when it is activated without a handler. The delegate is checked on each change
    // because the home screen may not exist yet.
    blend->property_state().signal_changed().connect([this, action = blend.get()] {
        bool on = false;
        action->get_state(on);
        if (delegate_ && delegate_->homeScreen()) delegate_->homeScreen()->setBlendCopies(on);
    });
    add_action(blend);
    add_action("about", [this] {
        showAboutWindow(*window_, {kApplicationId, kBundleVersion, "https://github.com/mugzap/mugzap",
                                   "https://github.com/mugzap/mugzap/issues", pathForResource("CREDITS", "md")});
    });
    // This table is only shown to the user and binds no keys, so it has to be kept in step with
    // the accelerators below by hand.
    const std::vector<ShortcutGroup> shortcuts = {
        {"General",
         {{"<Control>o", "Open a photo from the library"},
          {"<Control>v", "Open the photo on the clipboard"},
          {"<Control>b", "Blend pasted faces into the faces they cover"},
          {"<Control>question", "Keyboard shortcuts"},
          {"<Control>w", "Close the screen, or the window"},
          {"<Control>q", "Quit"}}},
        {"Moving around",
         {{"Tab", "Next control"},
          {"<Shift>Tab", "Previous control"},
          {"Return", "Press the control"},
          {"Up Down", "Move through lists and grids"},
          {"Escape", "Back, or close"}}},
        {"The editor",
         {{"Left Right Up Down", "Move the selected face (with Shift: further)"},
          {"plus minus", "Resize it"},
          {"bracketleft bracketright", "Turn it"},
          {"m", "Mirror it"},
          {"Delete", "Delete it"},
          {"F1", "Instructions"}}},
        {"The share screen", {{"<Control>s", "Save to the pictures folder"}}},
        {"The camera", {{"Escape", "Close the camera"}}},
    };
    add_action("shortcuts", [this, shortcuts] { showShortcutsWindow(*window_, shortcuts); });
    // From the home screen only: elsewhere a new photo would replace the picture being made.
    add_action("open", [this] {
        // Works only when the home screen is the only screen, because elsewhere a new photo would
        // replace the picture being made.
        if (window_->screenCount() == 1 && delegate_->homeScreen()) delegate_->homeScreen()->onBtnTap(0);
    });
    add_action("save", [this] {
        const auto share = sharing_->shownScreen();
        // Saves only while the share screen is the visible one, so Ctrl+S does nothing when
        // another screen covers it.
        if (share && window_->visibleScreenOwner() == share)
            share->pressedShareButton(ShareViewController::SaveToLibrary);
    });
    add_action("help", [this] {
        const auto editor = delegate_->homeScreen() ? delegate_->homeScreen()->editor() : nullptr;
        // Skipped while the editor is loading or while another screen covers it.
        if (editor && !editor->isLoading() && window_->visibleScreenOwner() == editor) editor->pressedHelp();
    });
    add_action("close", [this] {
        // A modal on top closes first; otherwise the window closes, which goes through
        // closeRequested.
        if (window_->topIsModal()) window_->closeTopModal();
        else window_->close();
    });
    // Quitting closes the window rather than the application, so the discard prompt and the size
    // save still run.
    add_action("quit", [this] { window_->close(); });
    set_accels_for_action("app.open", {"<Control>o"});
    set_accels_for_action("app.save", {"<Control>s"});
    set_accels_for_action("app.help", {"F1"});
    set_accels_for_action("app.paste", {"<Control>v"});
    set_accels_for_action("app.blend", {"<Control>b"});
    set_accels_for_action("app.shortcuts", {"<Control>question"});
    set_accels_for_action("app.close", {"<Control>w"});
    set_accels_for_action("app.quit", {"<Control>q"});

    // The first section holds the picture commands and the second the help items; both call the
    // app actions registered above.
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    section->append("Paste Photo", "app.paste");
    section->append("Blend Pasted Faces", "app.blend");
    menu->append_section(section);
    auto help = Gio::Menu::create();
    help->append("_Keyboard Shortcuts", "app.shortcuts");
    help->append("_About Mugzap", "app.about");
    menu->append_section(help);
    window_->setMainMenu(menu);
}

void MugzapApplication::restoreWindowSize() {
    const UserDefaults& defaults = standardUserDefaults();
    const auto width = defaults.integerForKey(kWindowWidthKey), height = defaults.integerForKey(kWindowHeightKey);
    // A size from another screen may be larger than this one: GTK keeps the window on the screen.
    if (width > 0 && height > 0) window_->set_default_size(static_cast<int>(width), static_cast<int>(height));
    // Maximised after the default size is set, so leaving the maximised state returns to the saved
    // size.
    if (defaults.boolForKey(kWindowMaximizedKey)) window_->maximize();
}

void MugzapApplication::saveWindowSize() {
    UserDefaults& defaults = standardUserDefaults();
    // The size before maximising, which is what the window comes back to.
    int width = 0, height = 0;
    window_->get_default_size(width, height);
    // Values of zero or below are not written, so the size saved before stays in place.
    if (width > 0 && height > 0) {
        defaults.setInteger(kWindowWidthKey, width);
        defaults.setInteger(kWindowHeightKey, height);
    }
    defaults.setBool(kWindowMaximizedKey, window_->is_maximized());
    // Synchronised now, because the close that follows may end the application.
    defaults.synchronize();
}

// Shown again after being minimised: back in the foreground.
void MugzapApplication::watchMinimising() {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_->gobj()));
    // Only a toplevel surface has a state to watch; otherwise minimising is not followed at all.
    if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
    g_signal_connect(surface, "notify::state", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer self) {
                         auto* app = static_cast<MugzapApplication*>(self);
                         const bool minimised =
                             (gdk_toplevel_get_state(GDK_TOPLEVEL(object)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
                         // Only a change from minimised to shown counts as a return; each
                         // notification then records the new state for the next comparison.
                         if (app->minimised_ && !minimised) app->enteredForeground();
                         app->minimised_ = minimised;
                     }),
                     this);
}

void MugzapApplication::enteredForeground() {
    // Another of the maker's apps may have changed the shared identity meanwhile.
    if (makerSdk_) VLQPasteboard::sharedInstance().loadValues();
    // Before the launch there is no delegate, so a foreground return reaches nobody.
    if (delegate_) delegate_->applicationWillEnterForeground();
}

}  // namespace mugzap
