// The editor met by keyboard and screen reader: its controls by name, and
// the keys that act on the selected copy as the fingers do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/views/gesture_dispatch.h"
#include "platform/views/keyboard_focus.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/focus_table.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using test::Control;
using test::face;

class EditorKeyboardTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        defaults->setString("FirstTimeUse", "NO");
        touches.setRoot(host.window());
    }

    // A 640 × 480 photo with three level faces: two copies of the left one, the bombing over.
    std::shared_ptr<ZiraDorevViewController> openBombedEditor() {
        auto editor = openEditor(Image(test::solid(640, 480, {170, 150, 120, 255})),
                                 {face(40, 150, 100), face(260, 170, 100), face(480, 150, 100)});
        waitForBombingToEnd();
        return editor;
    }

    std::string descriptionOf(const View& view) const { return view.accessibility().description; }

    GestureDispatcher touches;
    KeyboardFocus keys{touches};
};

TEST_F(EditorKeyboardTest, TheCopiesAreNamedByPlaceAndTellTheirStateAndTheBombFollows) {
    auto gate = std::make_shared<test::DetectionGate>();
    auto editor = openEditor(Image(test::solid(640, 480, {170, 150, 120, 255})),
                             {face(40, 150, 100), face(260, 170, 100), face(480, 150, 100)}, gate);
    // While the faces are being found nothing takes a key: the bomb is off, the loading picture says why.
    EXPECT_TRUE(test::focusTable(*host.window()).empty());
    const auto loading = test::elementTable(*host.window());
    EXPECT_NE(std::find(loading.begin(), loading.end(), Control{AccessibleRole::ProgressIndicator, "Finding faces..."}),
              loading.end());
    gate->open();
    ASSERT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 30));
    waitForBombingToEnd();

    EXPECT_EQ(test::focusTable(*host.window()), (std::vector<Control>{{AccessibleRole::Button, "Pasted face 1 of 2"},
                                                                      {AccessibleRole::Button, "Pasted face 2 of 2"},
                                                                      {AccessibleRole::Button, "Re-bomb"}}));
    const auto copies = editor->pastedCopies();
    EXPECT_EQ(descriptionOf(*copies[0]), "Not selected");

    // Selected, the copy says so, and the delete button joins it; the bomb has slid away.
    ASSERT_TRUE(keys.advance(false));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    EXPECT_EQ(editor->pickedImageView(), copies[0]);
    EXPECT_EQ(descriptionOf(*copies[0]), "Selected");
    const auto editing = test::focusTable(*host.window());
    EXPECT_NE(std::find(editing.begin(), editing.end(), Control{AccessibleRole::Button, "Delete"}), editing.end());
    ASSERT_TRUE(keys.handleKey({Key::Space}));
    EXPECT_EQ(descriptionOf(*copies[0]), "Selected, mirrored");
    EXPECT_EQ(descriptionOf(*copies[1]), "Not selected");
}

// The keys do to the selected copy what the fingers do, through the same operations: a step of the
// screen whatever the zoom, a tenth larger or smaller, 5° turns, mirroring, and the same question
// before deleting.
TEST_F(EditorKeyboardTest, KeysMoveResizeTurnMirrorAndDeleteTheFocusedCopy) {
    auto editor = openBombedEditor();
    const auto copies = editor->pastedCopies();
    const float zoom = editor->photoScrollView().zoomScale();
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    EXPECT_EQ(keys.focusedView(), copies[0].get());

    // The focused copy is selected by the first key that acts on it.
    const Point start = copies[0]->center();
    ASSERT_TRUE(keys.handleKey({Key::Right}));
    EXPECT_EQ(editor->pickedImageView(), copies[0]);
    ASSERT_TRUE(keys.handleKey({Key::Down, true}));
    EXPECT_NEAR(copies[0]->center().x, start.x + 4 / zoom, 1e-3);
    EXPECT_NEAR(copies[0]->center().y, start.y + 20 / zoom, 1e-3);
    EXPECT_EQ(editor->marque().isHidden(), false);
    EXPECT_NEAR(editor->marque().frame().midX(),
                editor->subviewsHolder().convertPointToView(copies[0]->center(), nullptr).x, 1e-3);

    ASSERT_TRUE(keys.handleKey(KeyPress::typing("+")));
    EXPECT_NEAR(copies[0]->transform().a, 1.1, 1e-5);
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("-")));
    EXPECT_NEAR(copies[0]->transform().a, 1, 1e-5);
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("]")));
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("]")));
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("[")));
    const AffineTransform turned = copies[0]->transform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a), 5 * std::numbers::pi / 180, 1e-5);
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("m")));
    EXPECT_EQ(copies[0]->accessibility().description, "Selected, mirrored");

    // Tab goes on to the next copy, selecting it; past the last it leaves the copies for the next control.
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    EXPECT_EQ(editor->pickedImageView(), copies[1]);
    EXPECT_EQ(keys.focusedView(), copies[1].get());
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(keys.focusedElement()->accessibility.label, "Re-bomb");
    ASSERT_TRUE(keys.handleKey({Key::Tab, true}));
    EXPECT_EQ(keys.focusedView(), copies[1].get());
    ASSERT_TRUE(keys.handleKey({Key::Right}));
    EXPECT_EQ(editor->pickedImageView(), copies[1]);
    ASSERT_TRUE(keys.handleKey({Key::Escape}));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_FALSE(keys.handleKey({Key::Escape}));  // nothing left to leave here: the host goes back

    // Delete asks first, as the X does.
    ASSERT_TRUE(keys.handleKey({Key::Delete}));
    ASSERT_EQ(host.alerts().visibleAlerts().size(), 1u);
    EXPECT_EQ(host.alerts().visibleAlerts()[0].title, "Delete Zara?");
    host.alerts().pressButton(1);
    EXPECT_EQ(editor->pastedCopies().size(), 1u);
}

TEST_F(EditorKeyboardTest, QuestionMarkShowsTheInstructionsWhichAreTheOnlyStopUntilPutAway) {
    auto editor = openBombedEditor();
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("?")));
    queue.runFor(ZiraDorevViewController::kEditAnimationDuration + 0.05);
    EXPECT_EQ(test::focusTable(*host.window()),
              (std::vector<Control>{{AccessibleRole::Button, "Tap anywhere to start"}}));
    ASSERT_TRUE(keys.handleKey({Key::Escape}));
    queue.runFor(ZiraDorevViewController::kEditAnimationDuration + 0.05);
    EXPECT_TRUE(editor->instructionView().isHidden());
    EXPECT_EQ(test::focusTable(*host.window()).size(), 3u);
}

}  // namespace
}  // namespace mugzap
