#pragma once
// The GTK application: one instance per user (a second launch, with or
// without photos or URLs, goes to the running one). It builds the window and
// the platform services and hands them to the application delegate.

#include <gtkmm.h>

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/camera.h"
#include "platform/host/url_opening.h"
#include "sharing/twitter_util.h"
#include "ui/appearance.h"

namespace mugzap {

class Animator;
class AppDelegate;
class AlertViewDelegate;
class AdwAlertPresenter;
class ApplicationActivity;
class WindowActivityWatcher;
class CameraCapturePicker;
class DesktopInfo;
class DesktopSharing;
class KTFacebook;
class KTImageLoader;
class FileChooserPicker;
class GStreamerAudioServices;
class MainQueueTimerSource;
class MainWindow;
class PhotoInput;
class PhotoSourcePicker;
class ProgressOverlayView;
class linkShareHelper;
class MakerSdk;
class PushRegistration;
class KTImageLoader;
class VLQPromotionScreens;
class VLQPromotions;
class VLQSdk;
struct ScreenContext;

class MugzapApplication : public Gtk::Application {
public:
    static Glib::RefPtr<MugzapApplication> create();
    ~MugzapApplication() override;

    // What a driver of the whole application (a scripted test) reaches; none before the launch.
    MainWindow* window() const { return window_.get(); }
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }
    KTFacebook* facebook() const { return facebook_.get(); }
    AdwAlertPresenter* alerts() const { return alerts_.get(); }
    DesktopSharing* sharing() const { return sharing_.get(); }
    // Replaces the camera the application looks for; before the launch.
    void useCamera(std::function<bool()> available, std::function<std::unique_ptr<CaptureSession>()> makeSession) {
        cameraAvailable_ = std::move(available);
        makeCaptureSession_ = std::move(makeSession);
    }
    // Points the maker SDK at another backend (a stand-in); before the launch.
    void useMakerBackend(std::string baseURL) { makerBackend_ = std::move(baseURL); }
    // Points the Graph client at another service (a stand-in); before the launch.
    void useGraph(std::string baseURL) { graphBaseURL_ = std::move(baseURL); }
    // Whether the home screen shows the maker's promotions (it does unless told otherwise).
    void setShowsPromotions(bool shows) { showsPromotions_ = shows; }
    // Called once, right after the launch has built the window and the delegate.
    void setLaunchedHandler(std::function<void()> handler) { launched_ = std::move(handler); }
    // When the last photo handed over on the command line was opened (main-queue seconds), else 0.
    double photoOpenedAt() const { return photoOpenedAt_; }
    // Photos dropped onto the window or pasted.
    PhotoInput* photoInput() const { return photoInput_.get(); }

protected:
    MugzapApplication();
    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;

private:
    void launch();
    void watchMinimising();
    void useTwitter();
    void usePromotions(const ScreenContext& context, VLQSdk& sdk);
    void enteredForeground();
    // A photo from the command line, a drop or the clipboard replaces whatever is open above the home screen.
    void openPhoto(const std::string& path);
    void openPhotoData(const std::vector<std::uint8_t>& data);
    void addMenuAndShortcuts();
    void restoreWindowSize();
    void saveWindowSize();
    // Closing the window asks first while the editor holds a bombed picture not saved or shared since.
    bool closeRequested();
    bool holdsUnsharedPicture() const;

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
    Appearance appearance_;
    std::unique_ptr<KTFacebook> facebook_;  // uses urls_
    std::unique_ptr<KTImageLoader> imageLoader_;
    std::string graphBaseURL_;
    std::unique_ptr<DesktopSharing> sharing_;  // uses urls_ and facebook_
    std::unique_ptr<DesktopInfo> info_;        // uses urls_ and facebook_
    std::unique_ptr<MakerSdk> makerSdk_;
    std::unique_ptr<PushRegistration> push_;
    std::string makerBackend_;
    std::unique_ptr<TwitterAccountStore> twitterAccounts_;
    TwitterUtilServices twitter_;
    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<ApplicationActivity> activity_;
    std::unique_ptr<WindowActivityWatcher> activityWatcher_;
    std::unique_ptr<PhotoInput> photoInput_;
    std::shared_ptr<AlertViewDelegate> discardPrompt_;
    std::weak_ptr<void> sharedEditor_;  // the editor whose picture was last saved or shared
    bool discardConfirmed_ = false;
    std::function<bool()> cameraAvailable_ = [] { return hasCamera(); };
    std::function<std::unique_ptr<CaptureSession>()> makeCaptureSession_ = [] { return makeCaptureSession(); };
    std::function<void()> launched_;
    bool minimised_ = false;
    double photoOpenedAt_ = 0;
    // The maker's cross-promotions on the home screen; they go first, while what they use still lives.
    std::unique_ptr<KTImageLoader> promotionImages_;
    std::unique_ptr<VLQPromotionScreens> promotionScreens_;  // uses window_ and promotionImages_
    std::unique_ptr<VLQPromotions> promotions_;              // uses promotionScreens_ and makerSdk_
    bool showsPromotions_ = true;
};

}  // namespace mugzap
