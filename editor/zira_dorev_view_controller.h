#pragma once
// The face editor: normalises the chosen photo, finds its faces on a worker
// thread, cuts each out twice (in place and upright), and bombs: pastes the
// upright cut-out of one face over every other face, cycling the source face
// with every re-bomb. It renders the final picture for sharing.

#include <memory>
#include <string>
#include <vector>

#include "editor/editor_services.h"
#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/graphics/image.h"
#include "platform/views/image_view.h"

namespace mugzap {

class ZiraDorevViewController : public AlertViewDelegate,
                                public std::enable_shared_from_this<ZiraDorevViewController> {
public:
    // Alert tags of the questions the editor asks.
    static constexpr int kNotEnoughFacesAlertTag = 0;
    static constexpr int kSisterAppAlertTag = 2;
    static constexpr int kSisterAppPromptBombing = 5;
    static constexpr double kBombingDuration = 0.5;

    static std::shared_ptr<ZiraDorevViewController> initWithImage(Image image, EditorServices services);
    ~ZiraDorevViewController() override;

    // The screen's root view; the presenter puts it in the window.
    const std::shared_ptr<View>& view() const { return view_; }

    // Loading: normalises the photo, builds the canvas, then starts detection.
    void viewDidLoad();
    void showProgress();
    void launchExecution();
    unsigned findFaces(const Image& image);
    void hideStillImage();
    void showNotEnoughFacesAlert();
    void done();

    // Bombing.
    void animateFlashView();
    void switchFaces();
    void cloneFaces();
    void deleteOldImgViews();
    void resetImgViewPositions();
    void addTapGestureRecognizersToZaraImageViews();
    void onSwitchBtnTap();
    void pressedUpgrade();
    void exitEditMode();
    void showHelpOnFirstTimeUse();

    // The canvas rendered at photo size, at most 1024 pixels on its longer side, with JPEG's compression.
    Image takeSnapShot() const;
    // The same render as the JPEG file (quality 0.8) it is decoded from.
    std::vector<std::uint8_t> takeSnapShotJpeg() const;

    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;

    // State, for hosts and tests.
    const Image& userPhoto() const { return userPhoto_; }
    int totalNumberOfFaces() const { return totalNumberOfFaces_; }
    int currentZaraIdx() const { return currentZaraIdx_; }
    long numberOfZuriPresses() const { return numberOfZuriPresses_; }
    bool isLoading() const { return loading_; }
    View& subviewsHolder() const { return *subviewsHolder_; }
    const std::vector<std::shared_ptr<View>>& zaraViewArr() const { return zaraViewArr_; }
    const std::vector<std::shared_ptr<ImageView>>& zaraImgViewArr() const { return zaraImgViewArr_; }
    const std::vector<Image>& zaraImgArr() const { return zaraImgArr_; }
    // The pasted copies on the canvas, in the order they were added.
    std::vector<std::shared_ptr<View>> pastedCopies() const;
    const View& zuriBtn() const { return *zuriBtn_; }
    const View& navigationBar() const { return *navigationBar_; }

private:
    ZiraDorevViewController(Image image, EditorServices services);
    void initSound();
    void showSisterAppPrompt();
    void openSisterApp();

    EditorServices services_;
    Image userPhoto_;
    Image maskArtwork_;
    int totalNumberOfFaces_ = 0;
    int currentZaraIdx_ = 0;
    long numberOfZuriPresses_ = 0;
    bool loading_ = true;

    std::shared_ptr<View> view_;
    std::shared_ptr<View> subviewsHolder_;
    std::shared_ptr<ImageView> photoView_;
    std::shared_ptr<View> navigationBar_;
    std::shared_ptr<ImageView> stillImageView_;
    std::shared_ptr<ImageView> stillLogoView_;
    std::shared_ptr<View> zuriBtn_;
    std::shared_ptr<View> flashView_;
    std::unique_ptr<AudioPlayer> audioPlayer_;

    std::vector<std::shared_ptr<View>> zaraViewArr_;
    std::vector<std::shared_ptr<ImageView>> zaraImgViewArr_;
    std::vector<Image> zaraImgArr_;
};

}  // namespace mugzap
