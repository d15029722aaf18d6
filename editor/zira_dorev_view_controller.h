#pragma once
// A "Zara" is a face found in the photo, with its two cut-outs (in place and upright).
//
// The face editor: normalises the chosen photo, finds its faces on a worker
// thread, cuts each out twice (in place and upright), and bombs: pastes the
// upright cut-out of one face over every other face, cycling the source face
// with every re-bomb. Between bombings the user zooms the photo and selects,
// drags, pinches, turns, mirrors and deletes the pasted copies. It renders
// the final picture for sharing. The cut-outs are made by zara_cutouts.h;
// the selection and editing of copies live in zira_dorev_copy_editing.cpp,
// zooming in zira_dorev_zoom.cpp, the bar, instructions and turning in
// zira_dorev_screen.cpp.

#include <memory>
#include <string>
#include <vector>

#include "editor/editor_services.h"
#include "editor/face.h"
#include "editor/zara_cutouts.h"
#include "platform/host/alerts.h"
#include "platform/host/audio.h"
#include "platform/graphics/image.h"
#include "platform/views/interface_orientation.h"
#include "platform/views/navigation.h"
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
    static constexpr float kZuriButtonSide = 56;
    // The navigation bar of a phone-sized screen, where the loading artwork sits.
    static constexpr float kNavigationBarHeight = 44;
    // Portrait and both landscapes.
    static constexpr unsigned kSupportedInterfaceOrientations = 26;
    static constexpr int kSisterAppPromptBombing = 5;
    static constexpr double kBombingDuration = 0.5;
    // Behind the instructions, over the whole screen.
    static constexpr Color kInstructionVeil{0, 0, 0, 0.78f};

    static std::shared_ptr<ZiraDorevViewController> initWithImage(Image image, EditorServices services);
    ~ZiraDorevViewController() override;

    // The screen's root view; the presenter puts it in the window.
    const std::shared_ptr<View>& view() const { return view_; }

    // Loading: normalises the photo, builds the canvas, then starts detection.
    void viewDidLoad();
    // The screen as a navigator shows it (bar buttons "Back" and "Share", the upgrade button as title).
    Screen screen();
    // A face as detection leaves it: its rectangle on the canvas, its tilt tag and its cut-outs.
    struct FoundZara {
        Rect rect;
        int angleTag = 0;
        editor::ZaraCutouts cutouts;
    };
    // Starts detection on a worker thread of its own.
    void showProgress();
    // The worker: finds the faces and their cut-outs, then hands them to the editor on
    // the main queue, if it is still there and open. It holds no reference to the editor's views.
    static void launchExecution(std::weak_ptr<ZiraDorevViewController> editor, MainQueue& mainQueue, Image photo,
                                Image mask, std::function<std::vector<DetectedFace>(const Image&)> detectFaces);
    // The faces of the photo, left to right, with their cut-outs; plain images, any thread.
    static std::vector<FoundZara> findFaces(const Image& photo, const std::vector<DetectedFace>& detected,
                                            const Image& mask);
    // Back on the main thread: the faces' views go onto the canvas, then hideStillImage.
    void detectionEnded(std::vector<FoundZara> found);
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
    // Whether copies are matched to the faces they cover. Changing it pastes the copies on
    // the canvas again, matched or as they are, keeping where the user put them and their mirroring.
    void setBlendCopies(bool blend);
    bool blendCopies() const { return services_.blendCopies; }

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
    // Selects a copy as the first tap on it does: the outline, the delete button, the bomb slid away.
    void selectCopy(const std::shared_ptr<ImageView>& copy);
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

    // Keys (zira_dorev_keys.cpp): on the selected copy, or the focused one, arrows move it (Shift: further),
    // + and − resize it, [ and ] turn it, M mirrors it, Delete asks to delete it, Escape leaves it and Tab
    // selects the next (after the last, Tab goes on); ? shows the instructions, which Escape, Enter and
    // Space put away.
    bool handleKey(const KeyPress& key, const KeyTarget& target);
    static constexpr float kKeyMoveStep = 4, kKeyMoveLongStep = 20;
    static constexpr float kKeyScaleStep = 1.1f;
    static constexpr float kKeyTurnStep = 5;  // degrees

    // Instructions.
    void pressedHelp();
    void touchedInstructions();
    void showHelpOnFirstTimeUse();
    // The instruction artwork for the screen's orientation, with the mouse's forms on a pointer-only device.
    const char* instructionArtwork() const;

    // Turning the screen: a window wider than high is a landscape screen.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    // Yes exactly when the loading picture is hidden (it stays up after too few faces were found).
    bool shouldAutorotate() const;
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
    // Faces are still being found.
    bool isLoading() const { return loading_; }
    // Closed (done): a detection result that arrives later is dropped.
    bool isClosed() const { return closed_; }
    // Whether the bar (Back, Share, the upgrade button) takes touches; off while loading.
    const std::shared_ptr<BarInteraction>& barInteraction() const { return barInteraction_; }
    View& subviewsHolder() const { return *subviewsHolder_; }
    // The faces found, left to right.
    const std::vector<Face>& faces() const { return faces_; }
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
    // The picture a copy shows: the source's upright cut-out, matched to the face it covers
    // where it lands when blending is on, mirrored as the user left it.
    Image copyImage(const PastedCopy& copy) const;

    ZiraDorevViewController(Image image, EditorServices services);
    void initSound();
    void addZaraViews(const std::vector<FoundZara>& found);
    // The bar's controls act only while the bar takes touches.
    bool barTakesTouches() const { return !closed_ && barInteraction_->isEnabled(); }
    void showSisterAppPrompt();
    void openSisterApp();
    void layOutControls();
    // The zoom, the canvas's place and the outline for the screen's current size.
    void fitPhotoToScreen(InterfaceOrientation orientation);
    void keepDashesMarching();
    void deletePickedCopy();
    // Names every pasted copy by its place among them and tells whether it is selected or mirrored.
    void labelCopies();
    // A rectangle of the canvas in the main view's space.
    Rect canvasRectInMainView(const Rect& rect) const;

    EditorServices services_;
    Image userPhoto_;
    int totalNumberOfFaces_ = 0;
    int currentZaraIdx_ = 0;
    long numberOfZuriPresses_ = 0;
    bool loading_ = true;
    bool closed_ = false;
    std::shared_ptr<BarInteraction> barInteraction_ = std::make_shared<BarInteraction>();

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

    std::vector<Face> faces_;
    std::vector<PastedCopy> copies_;
};

}  // namespace mugzap
