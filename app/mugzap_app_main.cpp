// mugzap-app: Mugzap on the desktop. Starts the GTK application (one
// instance: a second launch, with or without photos or URLs, goes to the
// running one) and hands the application delegate its platform services.
//
//     mugzap-app [PHOTO | URL ...]

#include <adwaita.h>
#include <gtkmm.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>

#include "analytics/attribution_tracker.h"
#include "analytics/usage_analytics.h"
#include "app/app_delegate.h"
#include "app/home_view_controller.h"
#include "app/link_share_helper.h"
#include "app/rating_prompt.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/audio_gstreamer.h"
#include "platform/console.h"
#include "platform/face_detection.h"
#include "platform/fonts.h"
#include "platform/gtk/adw_alert_presenter.h"
#include "platform/gtk/cairo_image.h"
#include "platform/gtk/file_chooser_picker.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/scene_widget.h"
#include "platform/main_queue.h"
#include "platform/timers.h"
#include "platform/url_opening.h"
#include "platform/user_defaults.h"
#include "platform/views/animator.h"
#include "sdk/core/vlq_networking.h"
#include "ui/progress_overlay.h"

namespace mugzap {
namespace {

constexpr const char* kApplicationId = "io.github.mugzap.Mugzap";
constexpr const char* kBundleVersion = "0.1";
constexpr int kMugzapItunesId = 651409410;

// The bars' look: the orange top bar and its tinted buttons.
constexpr const char* kStyleSheet = R"css(
window.mugzap { background-color: white; }
window.mugzap headerbar {
  background-image: linear-gradient(to bottom, #ff9e40, #f07421);
  color: white;
  box-shadow: inset 0 -1px #99500d;
}
window.mugzap headerbar .title { font-weight: bold; color: white; }
window.mugzap headerbar button {
  background-color: rgb(240, 116, 33);
  color: white;
  border: 1px solid rgba(255, 255, 255, 0.6);
}
)css";

// A test of the whole application sets this to a PNG path: the window (or the
// first alert) is saved there once the first bombing, or the home screen, is on
// screen, and the application quits.
constexpr const char* kSnapshotVariable = "MUGZAP_TEST_SNAPSHOT";

class MugzapApplication : public Gtk::Application {
public:
    MugzapApplication() : Gtk::Application(kApplicationId, Gio::Application::Flags::HANDLES_OPEN) {}

protected:
    void on_startup() override {
        Gtk::Application::on_startup();
        adw_init();
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(), ADW_COLOR_SCHEME_FORCE_LIGHT);
        auto css = Gtk::CssProvider::create();
        css->load_from_data(kStyleSheet);
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css,
                                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }

    void on_activate() override {
        if (!window_) launch();
        else enteredForeground();
        window_->present();
    }

    void on_open(const type_vec_files& files, const Glib::ustring&) override {
        if (!window_) launch();
        else enteredForeground();
        window_->present();
        bool photoOpened = false;
        for (const auto& file : files) {
            const std::string scheme = file->get_uri_scheme();
            if (scheme == "file" && !photoOpened) {
                photoOpened = true;
                photoChosenAt_ = MainQueue::now();
                delegate_->homeScreen()->openPhotoFile(file->get_path());
            } else if (scheme != "file") {
                delegate_->openURL(file->get_uri());
            }
        }
        if (photoOpened) awaitingPhoto_ = true;
    }

private:
    void launch() {
        MainQueue& queue = MainQueue::shared();
        timers_ = std::make_unique<MainQueueTimerSource>();
        animator_ = std::make_unique<Animator>(queue);
        window_ = std::make_unique<MainWindow>(*animator_, ProgressOverlay::sharedView());
        add_window(*window_);
        alerts_ = std::make_unique<AdwAlertPresenter>([this] { return window_.get(); });
        picker_ = std::make_unique<FileChooserPicker>([this] { return window_.get(); });
        audio_ = std::make_unique<GStreamerAudioServices>();

        HomeServices home;
        home.mainQueue = &queue;
        home.animator = animator_.get();
        home.alerts = alerts_.get();
        home.urls = &urls_;
        home.analytics = &UsageAnalytics::sharedInstance();
        home.defaults = &standardUserDefaults();
        home.timers = timers_.get();
        home.overlay = &ProgressOverlay::sharedView();
        home.picker = picker_.get();
        home.navigator = window_.get();
        home.background = [](std::function<void()> work) { detachNewThread(std::move(work)); };
        EditorServices& editor = home.editorServices;
        editor.mainQueue = &queue;
        editor.animator = animator_.get();
        editor.alerts = alerts_.get();
        editor.urls = &urls_;
        editor.audio = audio_.get();
        editor.defaults = &standardUserDefaults();
        editor.analytics = &UsageAnalytics::sharedInstance();
        editor.detectFaces = [](const Image& image) {
            auto detector = FaceDetector::shared();
            if (!detector) {
                consoleLog("%s [Line %d] No face detector: %s", __func__, __LINE__,
                           detector.error().description.c_str());
                return std::vector<DetectedFace>{};
            }
            return detector.value()->facesInImage(image, 2);
        };
        storeHandOff_ = std::make_unique<linkShareHelper>(urls_, VLQNetworking::sharedInstance());
        auto toStorePage = [this](const std::string& id) { storeHandOff_->switchToAppStoreWithItunesID(id); };
        RatingPromptConfiguration rating;
        rating.bundleVersion = kBundleVersion;
        rating.appStoreId = kMugzapItunesId;
        RatingPrompt::setSharedInstance(RatingPrompt::make(standardUserDefaults(), *alerts_, urls_, rating));
        editor.switchToAppStoreWithItunesID = toStorePage;
        home.switchToAppStoreWithItunesID = toStorePage;
        home.followOnTwitter = [this](const std::string& user) { urls_.openURL("https://twitter.com/" + user); };

        AppServices app;
        app.defaults = &standardUserDefaults();
        app.analytics = &UsageAnalytics::sharedInstance();
        app.attribution = &AttributionTracker::sharedManager();
        app.alerts = alerts_.get();
        app.urls = &urls_;
        app.navigator = window_.get();
        app.makeHomeScreen = [home] { return HomeViewController::init(home); };
        app.switchToAppStoreWithItunesID = toStorePage;
        app.ratingPromptAppLaunched = [] { RatingPrompt::appLaunched(true); };
        delegate_ = std::make_shared<AppDelegate>(std::move(app));
        delegate_->didFinishLaunching();

        window_->signal_realize().connect([this] { watchMinimising(); }, true);
        if (const char* snapshot = std::getenv(kSnapshotVariable)) startSnapshotWatch(snapshot);
    }

    // Shown again after being minimised: back in the foreground.
    void watchMinimising() {
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_->gobj()));
        if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
        g_signal_connect(surface, "notify::state", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer self) {
                             auto* app = static_cast<MugzapApplication*>(self);
                             const bool minimised = (gdk_toplevel_get_state(GDK_TOPLEVEL(object)) &
                                                     GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
                             if (app->minimised_ && !minimised) app->enteredForeground();
                             app->minimised_ = minimised;
                         }),
                         this);
    }

    void enteredForeground() {
        if (delegate_) delegate_->applicationWillEnterForeground();
    }

    // The test driver: watches for the moment named by the variables, saves the snapshot and quits.
    //   MUGZAP_TEST_TAP=x,y   taps the home screen there, then saves the window it opens (or the main one);
    //   MUGZAP_TEST_RETURN=1  after the first bombing, closes the editor and saves the home screen.
    void startSnapshotWatch(std::string path) {
        if (const char* tap = std::getenv("MUGZAP_TEST_TAP")) {
            float x = 0, y = 0;
            if (std::sscanf(tap, "%f,%f", &x, &y) == 2) tapPoint_ = Point{x, y};
        }
        returnToHome_ = std::getenv("MUGZAP_TEST_RETURN") != nullptr;
        alerts_->setPresentedHandler([this, path](Gtk::Window& dialog) {
            // The alert is what there is to see: save it once it has been drawn.
            Glib::signal_timeout().connect_once([this, path, &dialog] { finishWithSnapshot(dialog, path); }, 500);
        });
        Glib::signal_timeout().connect(
            [this, path] {
                if (!done_) watchStep(path);
                return !done_;
            },
            20);
    }

    void watchStep(const std::string& path) {
        const double now = MainQueue::now();
        if (!loadingSaved_ && ProgressOverlay::sharedView().visible() && !window_->isTransitioning()) {
            // Evidence of the overlay on the way: beside the snapshot, not checked.
            loadingSaved_ = true;
            std::filesystem::path loading(path);
            loading.replace_filename(loading.stem().string() + "-loading.png");
            saveWindowSnapshot(*window_, loading);
        }
        SceneWidget* scene = window_->topScene();
        const bool homeDrawn = scene && scene->framesDrawn() >= 3 && now - launchedAt_ > 1.0;
        if (!awaitingPhoto_ || bombingEndedAt_ > 0) {
            if (!homeDrawn || window_->isTransitioning() || window_->visibleScreenOwner() != delegate_->homeScreen())
                return;
            if (tapPoint_ && tappedAt_ == 0) {
                tappedAt_ = now;
                scene->tap(*tapPoint_);
                return;
            }
            if (tappedAt_ > 0 && now - tappedAt_ < 1.0) return;
            // The newest other window the tap opened (a chooser, an alert), else the main window.
            Gtk::Window* shown = window_.get();
            for (Gtk::Window* w : Gtk::Window::list_toplevels())
                if (w != window_.get() && w->get_visible() && w->get_mapped()) shown = w;
            finishWithSnapshot(*shown, path);
            return;
        }
        auto editor = delegate_->homeScreen()->editor();
        if (!editor || editor->isLoading() || editor->pastedCopies().empty()) return;
        // The bombing's flash covers the editor's window until its animation has ended.
        const View* window = editor->view()->superview();
        if (window && window->subviews().size() > 1 && !window_->isTransitioning() && !flashSaved_) {
            flashSaved_ = true;  // the flash on its way out, beside the snapshot
            std::filesystem::path flash(path);
            flash.replace_filename(flash.stem().string() + "-flash.png");
            saveWindowSnapshot(*window_, flash);
        }
        if (!window || window->subviews().size() > 1 || window_->isTransitioning()) return;
        if (bombingSeenAt_ == 0) {
            bombingSeenAt_ = now;
            std::printf("mugzap-app: the first bombing ended %.2f s after the photo was chosen\n", now - photoChosenAt_);
            std::fflush(stdout);
            return;
        }
        // One more frame so that the end state is on screen.
        if (now - bombingSeenAt_ < 0.2) return;
        if (!returnToHome_) {
            finishWithSnapshot(*window_, path);
            return;
        }
        std::filesystem::path bombed(path);
        bombed.replace_filename(bombed.stem().string() + "-bombed.png");
        saveWindowSnapshot(*window_, bombed);
        bombingEndedAt_ = now;
        launchedAt_ = now - 1.0;
        window_->closeTopModal();
    }

    void finishWithSnapshot(Gtk::Window& window, const std::string& path) {
        if (done_) return;
        bool saved = saveWindowSnapshot(window, path);
        // A window can be between frames with nothing to render yet: try again on later ticks.
        if (!saved && ++snapshotAttempts_ < kSnapshotAttempts) return;
        done_ = true;
        std::printf("mugzap-app: %s %s\n", saved ? "saved" : "could not save", path.c_str());
        std::fflush(stdout);
        exitStatus_ = saved ? 0 : 1;
        quit();
    }

public:
    int exitStatus_ = 0;

private:
    std::unique_ptr<MainQueueTimerSource> timers_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<AdwAlertPresenter> alerts_;
    std::unique_ptr<FileChooserPicker> picker_;
    std::unique_ptr<GStreamerAudioServices> audio_;
    std::unique_ptr<linkShareHelper> storeHandOff_;
    DesktopUrlOpener urls_;
    std::shared_ptr<AppDelegate> delegate_;
    bool minimised_ = false;
    bool awaitingPhoto_ = false;
    bool done_ = false;
    bool loadingSaved_ = false;
    bool flashSaved_ = false;
    static constexpr int kSnapshotAttempts = 50;
    int snapshotAttempts_ = 0;
    double launchedAt_ = MainQueue::now();
    double photoChosenAt_ = 0;
    double bombingSeenAt_ = 0;
    double bombingEndedAt_ = 0;  // set once the editor is being closed to go home
    std::optional<Point> tapPoint_;
    double tappedAt_ = 0;
    bool returnToHome_ = false;
};

}  // namespace
}  // namespace mugzap

int main(int argc, char** argv) {
    mugzap::MainQueue::shared();  // this thread is the main thread
    // Before GTK and pango read the font configuration.
    if (auto error = mugzap::registerBundledFonts()) mugzap::consoleLog("%s", error->description.c_str());
    auto app = Glib::make_refptr_for_instance(new mugzap::MugzapApplication());
    const int status = app->run(argc, argv);
    return status != 0 ? status : app->exitStatus_;
}
