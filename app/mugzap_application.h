#pragma once
// The GTK application: one instance per user (a second launch, with or
// without photos or URLs, goes to the running one). It builds the window and
// the platform services and hands them to the application delegate.

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/host/camera.h"
#include "platform/host/url_opening.h"
#include "sharing/twitter_util.h"

namespace mugzap {

class Animator;
class AppDelegate;
class AdwAlertPresenter;
class ApplicationActivity;
class WindowActivityWatcher;
class CameraCapturePicker;
class DesktopSharing;
class KTFacebook;
class FileChooserPicker;
class GStreamerAudioServices;
class MainQueueTimerSource;
class MainWindow;
class PhotoSourcePicker;
class ProgressOverlayView;
class linkShareHelper;
class MakerSdk;
class PushRegistration;

class MugzapApplication : public Gtk::Application {
public:
    static Glib::RefPtr<MugzapApplication> create();
    ~MugzapApplication() override;

    // What a driver of the whole application (a scripted test) reaches; none before the launch.
    MainWindow* window() const { return window_.get(); }
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }
    KTFacebook* facebook() const { return facebook_.get(); }
    AdwAlertPresenter* alerts() const { return alerts_.get(); }
    // Replaces the camera the application looks for; before the launch.
    void useCamera(std::function<bool()> available, std::function<std::unique_ptr<CaptureSession>()> makeSession) {
        cameraAvailable_ = std::move(available);
        makeCaptureSession_ = std::move(makeSession);
    }
    // Points the maker SDK at another backend (a stand-in); before the launch.
    void useMakerBackend(std::string baseURL) { makerBackend_ = std::move(baseURL); }
    // Called once, right after the launch has built the window and the delegate.
    void setLaunchedHandler(std::function<void()> handler) { launched_ = std::move(handler); }
    // When the last photo handed over on the command line was opened (main-queue seconds), else 0.
    double photoOpenedAt() const { return photoOpenedAt_; }

protected:
    MugzapApplication();
    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;

private:
    void launch();
    void watchMinimising();
    void useTwitter();
    void enteredForeground();

    std::unique_ptr<MainQueueTimerSource> timers_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<MainWindow> window_;
    std::shared_ptr<ProgressOverlayView> overlayView_;
    std::unique_ptr<AdwAlertPresenter> alerts_;
    std::unique_ptr<FileChooserPicker> library_;
    std::unique_ptr<CameraCapturePicker> camera_;
    std::unique_ptr<PhotoSourcePicker> picker_;
    std::unique_ptr<GStreamerAudioServices> audio_;
    std::unique_ptr<linkShareHelper> storeHandOff_;
    DesktopUrlOpener urls_;
    std::unique_ptr<KTFacebook> facebook_;     // uses urls_
    std::unique_ptr<DesktopSharing> sharing_;  // uses urls_ and facebook_
    std::unique_ptr<MakerSdk> makerSdk_;
    std::unique_ptr<PushRegistration> push_;
    std::string makerBackend_;
    std::unique_ptr<TwitterAccountStore> twitterAccounts_;
    TwitterUtilServices twitter_;
    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<ApplicationActivity> activity_;
    std::unique_ptr<WindowActivityWatcher> activityWatcher_;
    std::function<bool()> cameraAvailable_ = [] { return hasCamera(); };
    std::function<std::unique_ptr<CaptureSession>()> makeCaptureSession_ = [] { return makeCaptureSession(); };
    std::function<void()> launched_;
    bool minimised_ = false;
    double photoOpenedAt_ = 0;
};

}  // namespace mugzap
