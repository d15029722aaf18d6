#pragma once
// The home screen: the first screen, where a photo is chosen. It offers the
// camera, the photo library and the social-network photos, fits the chosen
// photo and opens the face editor; it carries the shaking middle picture
// with its follow menu, the sister-app button and the info button.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_services.h"
#include "photo_sources/photo_source_services.h"
#include "platform/host/alerts.h"
#include "platform/graphics/image.h"
#include "platform/host/image_picker.h"
#include "platform/views/navigation.h"
#include "platform/views/image_view.h"

namespace mugzap {

class GlowingButton;
class ProgressOverlay;
class ScheduledTimer;
class TimerSource;
class VLQPromotions;
struct VLQPromotionHost;
class ZiraDorevViewController;

struct HomeServices : ScreenContext {
    TimerSource* timers = nullptr;
    ProgressOverlay* overlay = nullptr;
    ImagePicker* picker = nullptr;
    Navigator* navigator = nullptr;
    // Runs work on a background queue of default priority.
    std::function<void(std::function<void()>)> background;
    // What the editor gets, apart from its window and its way back.
    EditorServices editorServices;
    // Social-network login: calls exactly one of the two on the main thread. Absent: login fails.
    std::function<void(std::function<void()> onSuccess, std::function<void(const std::string&)> onError)>
        loginToFacebook;
    // Follows an account on Twitter, with feedback.
    std::function<void(const std::string& user)> followOnTwitter;
    // Presents the info screen, where there is one.
    std::function<void()> presentInfo;
    // The social-network photo screens read through these; without them the screens do not open.
    KTFacebook* facebook = nullptr;
    KTImageLoader* imageLoader = nullptr;
    // The maker's cross-promotions, where there are: the start-up flow once the screen shows,
    // the interstitial on every return to the foreground.
    VLQPromotions* promotions = nullptr;
};

class HomeViewController : public AlertViewDelegate,
                           public ImagePickerDelegate,
                           public FacebookImageDelegate,
                           public std::enable_shared_from_this<HomeViewController> {
public:
    static constexpr int kFollowAlertTag = 1;
    static constexpr int kInstagramAlertTag = 2;
    static constexpr double kShakeInterval = 3.5;

    static std::shared_ptr<HomeViewController> init(HomeServices services);
    ~HomeViewController() override;

    // Builds the view, the bar items and the shake timer; counts the load.
    void viewDidLoad();
    void viewDidUnload();
    // The screen as the navigator shows it, after viewDidLoad.
    Screen screen();

    // Actions.
    void onBtnTap(int tag);
    void pressedFBButton();
    void pressedLogo();
    void pressedShare();
    void pressedInfo();
    void appWillEnterForeground();
    void shakeMainphoto();

    // A photo chosen in the picker or from the social network, already in memory.
    void imagePickerControllerDidFinishPickingImage(Image image);
    void imageChosenWithPicker(Image image);
    void imageChosenWithPicker(Image image, GridViewController& picker) override;
    // Presents the photo-source screens (after a successful login).
    void presentPhotoSources();
    // Opens the editor with the image: overlay, editor made on a background queue, then presented.
    void showZiraDorevViewWithImage(Image image);
    // Reads a photo file (on a background queue) and opens it; unreadable files end in an alert.
    void openPhotoFile(const std::filesystem::path& file);

    void imagePickerDidFinishPickingFile(const std::filesystem::path& file) override;
    void imagePickerDidFinishPickingImage(Image image) override;
    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;

    // State, for hosts and tests.
    const std::shared_ptr<View>& view() const { return view_; }
    ImagePickerSourceType sType() const { return sType_; }
    const std::shared_ptr<ScheduledTimer>& timer() const { return timer_; }
    const std::shared_ptr<View>& middleImageView() const { return middleImageView_; }
    const std::shared_ptr<GlowingButton>& leftBarButton() const { return leftBarButton_; }
    const std::vector<std::string>& fbPerms() const { return fbPerms_; }
    // The editor on screen, when one is.
    std::shared_ptr<ZiraDorevViewController> editor() const { return editor_.lock(); }
    // Whether pasted copies are matched to the faces they cover, in the open editor and those opened after.
    void setBlendCopies(bool blend);
    bool blendCopies() const { return services_.editorServices.blendCopies; }
    // Called when an editor has been presented (after its view loaded).
    void setEditorPresentedHandler(std::function<void(const std::shared_ptr<ZiraDorevViewController>&)> handler) {
        editorPresented_ = std::move(handler);
    }

private:
    explicit HomeViewController(HomeServices services);
    void logEvent(const std::string& name) const;
    void presentEditor(const std::shared_ptr<ZiraDorevViewController>& editor, const std::shared_ptr<View>& window);
    void shakeStep(unsigned run, int step);
    // Places the pieces for the content area's size.
    void layOut(Size area);
    // Where the promotions show: the drawer in this screen, modal ones over it.
    VLQPromotionHost promotionHost() const;

    HomeServices services_;
    std::shared_ptr<View> window_, view_;
    std::shared_ptr<ImageView> logoImg_, middlePic_;
    std::shared_ptr<View> middleImageView_;
    std::vector<std::shared_ptr<View>> sourceButtons_;
    std::shared_ptr<GlowingButton> leftBarButton_;
    std::vector<std::shared_ptr<View>> leftItems_, rightItems_;
    std::vector<std::string> fbPerms_;
    std::shared_ptr<ScheduledTimer> timer_;
    ImagePickerSourceType sType_ = ImagePickerSourceType::PhotoLibrary;
    unsigned shakeRun_ = 0;
    std::weak_ptr<ZiraDorevViewController> editor_;
    std::function<void(const std::shared_ptr<ZiraDorevViewController>&)> editorPresented_;
    std::shared_ptr<void> appearanceToken_;  // the background follows the light or dark preference
};

// Whether a photo of this size goes to the editor as it is (no side longer than 1024).
bool photoFitsEditor(Size size);

// Places the editor's canvas so that the whole photo shows in its view, below its bar.
void fitEditorCanvas(ZiraDorevViewController& editor);

}  // namespace mugzap
