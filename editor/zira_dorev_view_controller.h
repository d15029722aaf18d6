#pragma once
// The face editor: normalises the chosen photo, finds its faces on a worker
// thread, cuts each out twice (in place and upright), and bombs: pastes the
// upright cut-out of one face over every other face, cycling the source face
// with every re-bomb. Between bombings the user zooms the photo and selects,
// drags, pinches, turns, mirrors and deletes the pasted copies. It renders
// the final picture for sharing.

#include <memory>
#include <string>
#include <vector>

#include "editor/editor_services.h"
#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/graphics/image.h"
#include "platform/interface_orientation.h"
#include "platform/navigation.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "platform/views/scroll_view.h"
#include "platform/views/shape_view.h"

namespace mugzap {

class ZiraDorevViewController : public AlertViewDelegate,
                                public GestureRecognizerDelegate,
                                public ScrollViewDelegate,
                                public std::enable_shared_from_this<ZiraDorevViewController> {
public:
    // Alert tags of the questions the editor asks.
    static constexpr int kNotEnoughFacesAlertTag = 0;
    static constexpr int kDeleteAlertTag = 1;
    static constexpr int kSisterAppAlertTag = 2;
    static constexpr double kEditAnimationDuration = 0.5;
    static constexpr float kDeleteButtonSide = 37.5f;
    static constexpr float kZuriButtonSlide = 200;
    // Portrait and both landscapes.
    static constexpr unsigned kSupportedInterfaceOrientations = 26;
    static constexpr int kSisterAppPromptBombing = 5;
    static constexpr double kBombingDuration = 0.5;

    static std::shared_ptr<ZiraDorevViewController> initWithImage(Image image, EditorServices services);
    ~ZiraDorevViewController() override;

    // The screen's root view; the presenter puts it in the window.
    const std::shared_ptr<View>& view() const { return view_; }

    // Loading: normalises the photo, builds the canvas, then starts detection.
    void viewDidLoad();
    // The screen as a navigator shows it (bar buttons "Back" and "Share", the upgrade button as title).
    Screen screen();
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
    void pressedShare();

    // Zooming the photo.
    void configureScrollView();
    void addDoubleTapToScrollView();
    void setupZoomForOrientation(InterfaceOrientation orientation);
    void centerScrollViewContents();
    Rect zoomRectForScale(float scale, Point center) const;
    void handleDoubleTap(GestureRecognizer& recognizer);
    View* viewForZoomingInScrollView(ScrollView& scrollView) override;
    void scrollViewDidZoom(ScrollView& scrollView) override;
    void scrollViewDidEndZoomingWithViewAtScale(ScrollView& scrollView, View* view, float scale) override;

    // Selecting and editing a copy.
    void tapped(GestureRecognizer& recognizer);
    void tappedOnMainView(GestureRecognizer& recognizer);
    void move(PanGestureRecognizer& recognizer);
    void scale(PinchGestureRecognizer& recognizer);
    void rotate(RotationGestureRecognizer& recognizer);
    void flipZara(ImageView& copy);
    void exitEditMode();
    void createMarque();
    void createDeleteButton();
    void showOverlayWithFrame(const Rect& frame);
    void hideMarque();
    void moveDeleteButton(Point point);
    void showHideZuriButton(bool show);
    void addGestureRecognizersForMainView();
    void removeGestureRecognizersFromHolderView();
    void onDeleteBtnTap();
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Point location) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                            GestureRecognizer& other) override;

    // Instructions.
    void pressedHelp();
    void touchedInstructions();
    void showHelpOnFirstTimeUse();

    // Turning the screen: a window wider than high is a landscape screen.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    bool shouldAutorotate() const { return !loading_; }
    unsigned supportedInterfaceOrientations() const { return kSupportedInterfaceOrientations; }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    // The host's content area took a new size: the screen follows it, turning when its shape turns.
    void viewDidResize(Size size);
    InterfaceOrientation interfaceOrientation() const { return orientation_; }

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
    ScrollView& photoScrollView() const { return *photoScrollView_; }
    const std::shared_ptr<TapGestureRecognizer>& doubleTapRecognizer() const { return doubleTapRecognizer_; }
    const ShapeView& marque() const { return *marque_; }
    const ImageView& deleteButton() const { return *deleteButton_; }
    const ImageView& instructionView() const { return *instructionView_; }
    const std::shared_ptr<ImageView>& pickedImageView() const { return pickedImageView_; }
    bool isEditing() const { return marque_ && !marque_->isHidden(); }
    double lastScale() const { return lastScale_; }
    double lastRotation() const { return lastRotation_; }

private:
    ZiraDorevViewController(Image image, EditorServices services);
    void initSound();
    void showSisterAppPrompt();
    void openSisterApp();
    void layOutControls();
    // The zoom, the canvas's place and the outline for the screen's current size.
    void fitPhotoToScreen(InterfaceOrientation orientation);
    void keepDashesMarching();
    void deletePickedCopy();
    // A rectangle of the canvas in the main view's space.
    Rect canvasRectInMainView(const Rect& rect) const;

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
    std::shared_ptr<ImageView> zuriBtn_;
    std::shared_ptr<View> flashView_;
    std::shared_ptr<ScrollView> photoScrollView_;
    std::shared_ptr<TapGestureRecognizer> doubleTapRecognizer_;
    std::shared_ptr<ShapeView> marque_;
    std::shared_ptr<ImageView> deleteButton_;
    std::shared_ptr<ImageView> instructionView_;
    std::shared_ptr<ImageView> pickedImageView_;
    double firstX_ = 0, firstY_ = 0;
    double lastScale_ = 1, lastRotation_ = 0;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    std::unique_ptr<AudioPlayer> audioPlayer_;

    std::vector<std::shared_ptr<View>> zaraViewArr_;
    std::vector<std::shared_ptr<ImageView>> zaraImgViewArr_;
    std::vector<Image> zaraImgArr_;
};

}  // namespace mugzap
