// Playing with the pasted faces: zoom, selection, drag, pinch, rotation,
// mirroring, deletion, the instructions and turning the screen, driven as a
// host drives them, through the gesture dispatcher.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/views/gesture_dispatch.h"
#include "platform/resources/named_image.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using test::face;

constexpr float kTolerance = 0.01f;

bool samePixels(const Image& a, const Image& b) {
    const Bitmap& x = a.bitmap();
    const Bitmap& y = b.bitmap();
    if (x.width() != y.width() || x.height() != y.height()) return false;
    for (int row = 0; row < x.height(); ++row)
        if (!std::equal(x.row(row), x.row(row) + x.width(), y.row(row))) return false;
    return true;
}

class EditorInteractionTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        defaults->setString("FirstTimeUse", "NO");
    }

    // A 640 × 480 photo with two level faces, bombed once, the bombing over.
    std::shared_ptr<ZiraDorevViewController> openBombedEditor() {
        auto editor =
            openEditor(Image(test::solid(640, 480, {170, 150, 120, 255})), {face(60, 150, 120), face(420, 170, 120)});
        waitForBombingToEnd();
        touches.setRoot(host.window());
        return editor;
    }

    // Where a point of the canvas is on screen.
    Point onScreen(const ZiraDorevViewController& editor, Point canvasPoint) {
        return editor.subviewsHolder().convertPointToView(canvasPoint, nullptr);
    }
    Point copyOnScreen(const ZiraDorevViewController& editor, std::size_t index = 0) {
        return onScreen(editor, editor.pastedCopies().at(index)->center());
    }

    // A single tap as the host makes it: held until the double-tap time has passed.
    void tapAt(Point point) {
        touches.tap(point, 1);
        touches.flushPendingTap();
    }

    // The outline's rectangle on screen, and the copy's frame taken there.
    void expectOutlineAround(const ZiraDorevViewController& editor, const View& copy) {
        const Rect frame = copy.frame();
        const Point a = onScreen(editor, frame.origin);
        const Point b = onScreen(editor, {frame.maxX(), frame.maxY()});
        const Rect outline = editor.marque().frame();
        EXPECT_NEAR(outline.minX(), a.x, kTolerance);
        EXPECT_NEAR(outline.minY(), a.y, kTolerance);
        EXPECT_NEAR(outline.maxX(), b.x, kTolerance);
        EXPECT_NEAR(outline.maxY(), b.y, kTolerance);
        EXPECT_EQ(editor.deleteButton().center(), a);
    }

    GestureDispatcher touches;
};

TEST_F(EditorInteractionTest, ThePhotoFitsTheContentAreaAndADoubleTapZoomsInAndOut) {
    auto editor = openBombedEditor();
    ScrollView& scroll = editor->photoScrollView();
    EXPECT_FLOAT_EQ(scroll.minimumZoomScale(), 0.5f);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 0.5f);
    EXPECT_FLOAT_EQ(scroll.maximumZoomScale(), 1.0f);
    EXPECT_EQ(editor->subviewsHolder().frame(), Rect(0, 98, 320, 240));

    // Scale 2 on a canvas 320 points wide on screen: a rectangle 160 wide around the tap, in canvas points.
    EXPECT_EQ(editor->zoomRectForScale(2.0f, {160, 218}), Rect(240, 180, 160, 120));

    touches.tap({160, 218}, 2);
    queue.runFor(ScrollView::kZoomAnimationDuration + 0.05);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 1.0f);  // four times the zoom, held at full size
    EXPECT_EQ(editor->subviewsHolder().frame(), Rect(0, 0, 640, 480));
    EXPECT_EQ(scroll.contentOffset(), (Point{160, 22}));  // the tapped point stays in the middle

    touches.tap({160, 218}, 2);
    queue.runFor(ScrollView::kZoomAnimationDuration + 0.05);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 0.5f);
    EXPECT_EQ(editor->subviewsHolder().frame(), Rect(0, 98, 320, 240));
}

TEST_F(EditorInteractionTest, APhotoSmallerThanTheScreenIsShownWhole) {
    auto editor = openEditor(Image(test::solid(160, 120, {170, 150, 120, 255})), {face(10, 30, 40), face(100, 40, 40)});
    ScrollView& scroll = editor->photoScrollView();
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 2.0f);
    EXPECT_EQ(editor->subviewsHolder().frame(), Rect(0, 98, 320, 240));
}

TEST_F(EditorInteractionTest, ATapSelectsACopyWhichThenDragsPinchesAndTurnsUnderTheOutline) {
    auto editor = openBombedEditor();
    const auto copy = editor->pastedCopies().at(0);
    const float zuriY = editor->zuriBtn().center().y;
    EXPECT_TRUE(editor->marque().isHidden());

    tapAt(copyOnScreen(*editor));
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->pickedImageView(), copy);
    EXPECT_FALSE(editor->deleteButton().isHidden());
    EXPECT_FALSE(editor->photoScrollView().isScrollEnabled());
    EXPECT_EQ(editor->zuriBtn().center().y, zuriY + ZiraDorevViewController::kZuriButtonSlide);
    EXPECT_EQ(editor->view()->gestureRecognizers().size(), 4u);
    expectOutlineAround(*editor, *copy);
    const LineDashPhaseAnimation* marching = editor->marque().animationForKey("linePhase");
    ASSERT_NE(marching, nullptr);
    EXPECT_EQ(marching->toValue, 15);
    EXPECT_TRUE(marching->repeatsForever);

    // A drag moves the copy with the finger: 30 × 20 screen points are 60 × 40 canvas points at zoom 0.5.
    // A departure that stays: the translation is measured in the canvas, so the copy follows the finger
    // at any zoom; measured in the main view it would move half as far at zoom 0.5.
    const Point start = copy->center();
    const Point grip = copyOnScreen(*editor);
    ASSERT_TRUE(touches.panBegan(grip));
    touches.panChanged({grip.x + 10, grip.y}, {10, 0});
    touches.panEnded({grip.x + 30, grip.y + 20}, {30, 20});
    EXPECT_EQ(copy->center(), (Point{start.x + 60, start.y + 40}));
    expectOutlineAround(*editor, *copy);

    // Pinch steps add the differences of the gesture's scale: 1.2 then 1.3 (1 − (1.2 − 1.5)), not 1.25.
    ASSERT_TRUE(touches.pinchBegan(copyOnScreen(*editor)));
    touches.pinchChanged(copyOnScreen(*editor), 1.2f);
    EXPECT_NEAR(editor->lastScale(), 1.2, 1e-6);
    touches.pinchChanged(copyOnScreen(*editor), 1.5f);
    touches.pinchEnded(copyOnScreen(*editor), 1.5f);
    EXPECT_NEAR(copy->transform().a, 1.2 * 1.3, 1e-5);
    expectOutlineAround(*editor, *copy);

    // A rotation that ends starts the next one afresh; a cancelled one leaves its last angle behind.
    ASSERT_TRUE(touches.rotationBegan(copyOnScreen(*editor)));
    touches.rotationChanged(copyOnScreen(*editor), 0.3f);
    touches.rotationEnded(copyOnScreen(*editor), 0.3f);
    EXPECT_EQ(editor->lastRotation(), 0);
    const AffineTransform turned = copy->transform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a), 0.3, 1e-5);
    ASSERT_TRUE(touches.rotationBegan(copyOnScreen(*editor)));
    touches.rotationChanged(copyOnScreen(*editor), 0.2f);
    touches.cancelAll();
    EXPECT_NEAR(editor->lastRotation(), 0.2, 1e-6);
    expectOutlineAround(*editor, *copy);
}

TEST_F(EditorInteractionTest, TappingTheSelectedCopyMirrorsItAndAnyOtherTapLeavesEditing) {
    auto editor = openBombedEditor();
    auto copy = std::static_pointer_cast<ImageView>(editor->pastedCopies().at(0));
    const Image original = copy->image();
    const float zuriY = editor->zuriBtn().center().y;

    tapAt(copyOnScreen(*editor));
    tapAt(copyOnScreen(*editor));
    EXPECT_TRUE(editor->isEditing());
    EXPECT_FALSE(samePixels(copy->image(), original));
    tapAt(copyOnScreen(*editor));
    EXPECT_TRUE(samePixels(copy->image(), original));

    // A tap on the photo beside the copies leaves editing and gives the photo its gestures back.
    tapAt({10, 110});
    EXPECT_FALSE(editor->isEditing());
    EXPECT_TRUE(editor->deleteButton().isHidden());
    EXPECT_TRUE(editor->photoScrollView().isScrollEnabled());
    EXPECT_TRUE(editor->view()->gestureRecognizers().empty());
    EXPECT_EQ(editor->zuriBtn().center().y, zuriY);

    // So does a tap on another copy, which is not selected by it. Editor has one copy per other face.
    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    auto faces = editor->pastedCopies();
    ASSERT_EQ(faces.size(), 1u);
    tapAt(copyOnScreen(*editor));
    ASSERT_TRUE(editor->isEditing());
    // The in-place cut-out of the source takes no touches: tapping the source face's spot is a tap on the main view.
    tapAt(onScreen(*editor, editor->faces()[1].place->center()));
    EXPECT_FALSE(editor->isEditing());

    // A double tap while editing leaves editing before it zooms.
    tapAt(copyOnScreen(*editor));
    touches.tap(copyOnScreen(*editor), 1);
    touches.tap(copyOnScreen(*editor), 2);  // the pending single tap is dropped, not delivered
    EXPECT_FALSE(editor->isEditing());
    EXPECT_TRUE(samePixels(std::static_pointer_cast<ImageView>(faces[0])->image(), editor->faces()[1].upright));
}

TEST_F(EditorInteractionTest, DeletingAsksFirstAndGivesTheCoveredFaceBack) {
    auto editor = openBombedEditor();
    const auto copy = editor->pastedCopies().at(0);
    const View& covered = *editor->faces().at(static_cast<std::size_t>(copy->tag() - 10001)).inPlace;
    EXPECT_EQ(covered.transform(), AffineTransform::makeScale(0.9f, 0.9f));
    tapAt(copyOnScreen(*editor));

    // Drags cannot start on the delete button: the button takes the touch.
    const Point deleteButton = editor->deleteButton().center();
    const Point before = copy->center();
    EXPECT_FALSE(touches.panBegan({deleteButton.x + 1, deleteButton.y + 1}));
    EXPECT_EQ(copy->center(), before);

    tapAt(deleteButton);
    ASSERT_EQ(host.alerts().visibleAlerts().size(), 1u);
    const Alert alert = host.alerts().visibleAlerts()[0];
    EXPECT_EQ(alert.title, "Delete Zara?");
    EXPECT_EQ(alert.message, "Are you sure you want to delete this face?");
    EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"Cancel", "Delete"}));
    EXPECT_EQ(alert.tag, 1);
    host.alerts().pressButton(0);
    EXPECT_EQ(editor->pastedCopies().size(), 1u);
    EXPECT_TRUE(editor->isEditing());

    // Drawn at 37.5 points, the button takes taps in 44 x 44: just above its picture is its own.
    EXPECT_EQ(editor->deleteButton().bounds().size, (Size{37.5f, 37.5f}));
    tapAt({deleteButton.x, deleteButton.y - 21});
    host.alerts().pressButton(1);
    EXPECT_TRUE(editor->pastedCopies().empty());
    EXPECT_FALSE(editor->isEditing());
    EXPECT_TRUE(covered.transform().isIdentity());
}

TEST_F(EditorInteractionTest, TouchAndSimultaneityRules) {
    auto editor = openBombedEditor();
    tapAt(copyOnScreen(*editor));
    const auto& recognizers = editor->view()->gestureRecognizers();
    ASSERT_EQ(recognizers.size(), 4u);
    GestureRecognizer& pan = *recognizers[0];
    GestureRecognizer& pinch = *recognizers[1];
    GestureRecognizer& rotation = *recognizers[2];
    GestureRecognizer& tap = *recognizers[3];

    const Rect zuri = editor->zuriBtn().frame();
    EXPECT_FALSE(editor->gestureRecognizerShouldReceiveTouch(pan, {zuri.midX(), zuri.midY()}));
    EXPECT_FALSE(editor->gestureRecognizerShouldReceiveTouch(tap, editor->deleteButton().center()));
    EXPECT_TRUE(editor->gestureRecognizerShouldReceiveTouch(pinch, copyOnScreen(*editor)));

    EXPECT_FALSE(editor->gestureRecognizerShouldRecognizeSimultaneouslyWith(pan, pinch));
    EXPECT_FALSE(editor->gestureRecognizerShouldRecognizeSimultaneouslyWith(tap, pan));
    EXPECT_TRUE(editor->gestureRecognizerShouldRecognizeSimultaneouslyWith(pinch, rotation));
    EXPECT_TRUE(editor->gestureRecognizerShouldRecognizeSimultaneouslyWith(rotation, pan));
    // Pinch and rotation run together, and a pan beside them (they answer yes for it).
    EXPECT_TRUE(touches.pinchBegan(copyOnScreen(*editor)));
    EXPECT_TRUE(touches.rotationBegan(copyOnScreen(*editor)));
    EXPECT_TRUE(touches.panBegan(copyOnScreen(*editor)));
    touches.cancelAll();

    // Once the selection is gone, a hidden delete button no longer blocks what lies under it.
    tapAt({10, 110});
    EXPECT_TRUE(editor->gestureRecognizerShouldReceiveTouch(tap, editor->deleteButton().center()));
}

TEST_F(EditorInteractionTest, InstructionsOpenOnceAfterTheFirstBombingEver) {
    defaults->setString("FirstTimeUse", "YES");
    auto editor = openBombedEditor();
    queue.runFor(ZiraDorevViewController::kEditAnimationDuration + 0.05);
    EXPECT_FALSE(editor->instructionView().isHidden());
    EXPECT_EQ(editor->instructionView().alpha(), 1.0f);
    EXPECT_EQ(defaults->stringForKey("FirstTimeUse"), "NO");

    tapAt({160, 200});  // on the overlay
    queue.runFor(ZiraDorevViewController::kEditAnimationDuration + 0.05);
    EXPECT_TRUE(editor->instructionView().isHidden());

    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    queue.runFor(ZiraDorevViewController::kEditAnimationDuration);
    EXPECT_TRUE(editor->instructionView().isHidden());

    // Help on request leaves edit mode first.
    tapAt(copyOnScreen(*editor));
    editor->pressedHelp();
    EXPECT_FALSE(editor->isEditing());
    EXPECT_FALSE(editor->instructionView().isHidden());
}

// The instructions lie on one veil over the whole screen, in either shape; without a touch
// screen they also give the mouse's forms.
TEST_F(EditorInteractionTest, TheInstructionsLieOnOneVeilAndSpeakOfTheMouseWithoutATouchScreen) {
    auto editor = openBombedEditor();
    for (bool mouse : {false, true}) {
        pointerOnly = mouse;
        for (const Size size : {Size{320, 436}, Size{480, 268}}) {
            editor->viewDidResize(size);
            editor->pressedHelp();
            const ImageView& instructions = editor->instructionView();
            EXPECT_EQ(instructions.frame(), editor->view()->bounds());
            EXPECT_EQ(instructions.backgroundColor(), ZiraDorevViewController::kInstructionVeil);
            const bool wide = size.width > size.height;
            const std::string artwork =
                std::string(wide ? "LandscapeInstruction" : "translucent") + (mouse ? "Mouse" : "");
            EXPECT_TRUE(samePixels(instructions.image(), imageNamed(artwork))) << artwork;
        }
    }
}

TEST_F(EditorInteractionTest, AWideWindowTurnsTheScreenToLandscapeKeepingTheSelection) {
    auto editor = openBombedEditor();
    EXPECT_TRUE(editor->shouldAutorotate());
    EXPECT_FALSE(editor->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_EQ(editor->supportedInterfaceOrientations(), 26u);
    editor->viewDidResize({480, 268});
    EXPECT_EQ(editor->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    ScrollView& scroll = editor->photoScrollView();
    EXPECT_EQ(scroll.bounds().size, (Size{480, 268}));
    EXPECT_FLOAT_EQ(scroll.minimumZoomScale(), 268.0f / 480);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 268.0f / 480);
    EXPECT_NEAR(editor->subviewsHolder().frame().midX(), 240, kTolerance);
    EXPECT_EQ(editor->zuriBtn().transform(), AffineTransform::makeScale(0.8f, 0.8f).translated(0, 10));

    // Turned back while a copy is selected: still selected, the outline around it where it now shows.
    const auto copy = editor->pastedCopies().at(0);
    tapAt(copyOnScreen(*editor));
    editor->viewDidResize({320, 436});
    EXPECT_EQ(editor->interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_TRUE(editor->zuriBtn().transform().isIdentity());
    expectOutlineAround(*editor, *copy);
}

TEST_F(EditorInteractionTest, ShareLeavesEditingAndHandsOverThePhotoSizedRender) {
    auto editor = openBombedEditor();
    tapAt(copyOnScreen(*editor));
    editor->pressedShare();
    EXPECT_FALSE(editor->isEditing());
    EXPECT_TRUE(editor->instructionView().isHidden());
    ASSERT_EQ(sharedPictures.size(), 1u);
    EXPECT_EQ(sharedPictures[0].size(), (Size{640, 480}));
}

}  // namespace
}  // namespace mugzap
