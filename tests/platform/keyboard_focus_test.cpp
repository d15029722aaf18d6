// The keyboard's way through a view tree: which controls Tab meets and in
// what order, the ring, Enter as a tap, arrows through a scrolling list, and
// the views that take keys first.

#include "platform/views/keyboard_focus.h"

#include <gtest/gtest.h>

#include "platform/views/gesture_recognizer.h"
#include "platform/views/label.h"
#include "platform/views/scroll_view.h"

namespace mugzap {
namespace {

// A control that counts the taps it gets.
std::shared_ptr<View> control(std::vector<std::string>& log, const std::string& name, const Rect& frame,
                              AccessibleRole role = AccessibleRole::Button) {
    auto view = View::make(frame);
    view->setAccessibility(role, name);
    view->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&log, name](GestureRecognizer&) { log.push_back(name); }));
    return view;
}

std::vector<std::string> namesOf(const std::vector<AccessibleElement>& elements) {
    std::vector<std::string> names;
    for (const auto& e : elements) names.push_back(e.accessibility.label);
    return names;
}

struct KeyboardFocusTest : ::testing::Test {
    std::shared_ptr<View> root = View::make(Rect(0, 0, 320, 480));
    std::vector<std::string> taps;
    GestureDispatcher touches;
    KeyboardFocus keys{touches};

    void SetUp() override { touches.setRoot(root); }
    std::string focused() const {
        const auto e = keys.focusedElement();
        return e ? e->accessibility.label : "";
    }
};

TEST_F(KeyboardFocusTest, SideBySideControlsAreReadRowByRowAndContainersFromTheTopDown) {
    // Added out of order into one container, as reused cells are; a second container before it in the tree.
    auto grid = View::make(Rect(0, 0, 320, 200));
    for (const auto& [name, frame] : std::vector<std::pair<std::string, Rect>>{{"2", Rect(110, 0, 100, 100)},
                                                                               {"4", Rect(0, 105, 100, 90)},
                                                                               {"1", Rect(0, 5, 100, 100)},
                                                                               {"3", Rect(210, 10, 100, 80)}})
        grid->addSubview(control(taps, name, frame));
    root->addSubview(grid);
    auto footer = View::make(Rect(0, 0, 320, 480));
    footer->addSubview(control(taps, "Below", Rect(0, 300, 320, 44)));
    // Above the other control of its container: read first within it.
    footer->addSubview(control(taps, "Later", Rect(0, 250, 320, 40)));
    root->insertSubviewAtIndex(footer, 0);
    // Texts are read, not stopped at.
    auto text = Label::make(Rect(0, 400, 320, 20));
    text->setText("Hello");
    text->setAccessibility(AccessibleRole::Label, {});
    root->addSubview(text);

    EXPECT_EQ(namesOf(focusableElements(*root)), (std::vector<std::string>{"1", "2", "3", "4", "Later", "Below"}));
    // An unnamed label is named by what it shows.
    EXPECT_EQ(accessibleElements(*root).back().accessibility.label, "Hello");
}

TEST_F(KeyboardFocusTest, ControlsATapCannotReachAreSkipped) {
    root->addSubview(control(taps, "Off", Rect(0, 0, 100, 44)));
    root->subviews().back()->setUserInteractionEnabled(false);
    root->addSubview(control(taps, "Beyond", Rect(0, 500, 100, 44)));
    root->addSubview(control(taps, "Covered", Rect(0, 100, 100, 44)));
    auto halfCovered = control(taps, "Half covered", Rect(0, 200, 100, 44));
    root->addSubview(halfCovered);
    root->addSubview(control(taps, "Open", Rect(0, 300, 100, 44)));
    // A sheet over the covered one; the other's centre lies under a small button, its corners do not.
    auto sheet = View::make(Rect(0, 90, 320, 70));
    sheet->setAccessibility(AccessibleRole::Dialog, "Sheet");
    sheet->addSubview(control(taps, "Sheet button", Rect(200, 10, 100, 44)));
    root->addSubview(sheet);
    root->addSubview(control(taps, "Small", Rect(40, 212, 20, 20)));

    EXPECT_EQ(namesOf(focusableElements(*root)),
              (std::vector<std::string>{"Sheet button", "Half covered", "Open", "Small"}));
    ASSERT_TRUE(keys.focus(*halfCovered));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    EXPECT_EQ(taps, std::vector<std::string>{"Half covered"});
}

TEST_F(KeyboardFocusTest, TabWrapsShiftTabGoesBackAndTheRingShowsOnlyWhileTheKeyboardIsUsed) {
    for (int i = 0; i < 3; ++i) root->addSubview(control(taps, std::to_string(i), Rect(0, 50.0f * i, 100, 44)));
    EXPECT_FALSE(keys.showsRing());
    EXPECT_FALSE(keys.ringFrame());
    const struct {
        KeyPress key;
        const char* focused;
    } steps[] = {{{Key::Tab}, "0"}, {{Key::Tab}, "1"},       {{Key::Tab}, "2"},
                 {{Key::Tab}, "0"}, {{Key::Tab, true}, "2"}, {{Key::Tab, true}, "1"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(keys.handleKey(step.key));
        EXPECT_EQ(focused(), step.focused);
    }
    ASSERT_TRUE(keys.ringFrame());
    EXPECT_EQ(*keys.ringFrame(), Rect(0, 50, 100, 44));
    keys.pointerUsed();
    EXPECT_FALSE(keys.ringFrame());
    EXPECT_EQ(focused(), "1");

    // Without wrapping the focus lets go past either end, for a host to move on.
    EXPECT_TRUE(keys.advance(false, false));
    EXPECT_FALSE(keys.advance(false, false));
    EXPECT_EQ(keys.focusedView(), nullptr);
    EXPECT_TRUE(keys.advance(true, false));
    EXPECT_EQ(focused(), "2");
}

TEST_F(KeyboardFocusTest, EnterAndSpaceTapAtOnceWhereATapWaitsForADoubleTap) {
    auto photo = View::make(Rect(0, 0, 320, 480));
    auto doubleTap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { taps.push_back("zoom"); });
    doubleTap->setNumberOfTapsRequired(2);
    photo->addGestureRecognizer(doubleTap);
    root->addSubview(photo);
    auto copy = control(taps, "Copy", Rect(100, 100, 60, 60));
    copy->gestureRecognizers().front()->requireGestureRecognizerToFail(doubleTap);
    photo->addSubview(copy);
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    ASSERT_TRUE(keys.handleKey({Key::Space}));
    EXPECT_EQ(taps, (std::vector<std::string>{"Copy", "Copy"}));
    EXPECT_FALSE(touches.hasPendingTap());
}

TEST_F(KeyboardFocusTest, ArrowsWalkTheRowsScrollingThemIntoView) {
    auto list = ScrollView::make(Rect(0, 0, 320, 200));
    list->setContentSize({320, 20 * 50});
    for (int i = 0; i < 20; ++i)
        list->addSubview(control(taps, "Row " + std::to_string(i), Rect(0, 50.0f * i, 320, 50), AccessibleRole::Row));
    root->addSubview(list);
    root->addSubview(control(taps, "Done", Rect(0, 400, 100, 44)));
    EXPECT_EQ(focusableElements(*root).size(), 5u);  // four rows in sight, then Done

    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(keys.handleKey({Key::Down}));
    EXPECT_EQ(focused(), "Row 5");
    EXPECT_EQ(list->contentOffset().y, 100);    // just far enough for row 5's foot to show
    EXPECT_FALSE(keys.handleKey({Key::Left}));  // rows go up and down only
    ASSERT_TRUE(keys.handleKey({Key::Up}));
    EXPECT_EQ(focused(), "Row 4");
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(keys.handleKey({Key::Down}));
    EXPECT_EQ(focused(), "Row 19");
    EXPECT_EQ(list->contentOffset().y, 800);
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    EXPECT_EQ(taps, std::vector<std::string>{"Row 19"});
}

TEST_F(KeyboardFocusTest, ViewsHoldingTheFocusHearKeysFirstThenTheOthersFrontMostFirst) {
    std::vector<std::string> heard;
    auto handler = [&heard](std::string name, bool takes) {
        return [&heard, name, takes](const KeyPress&, const KeyTarget& target) {
            heard.push_back(name + (target.holdsFocus ? " (focus)" : ""));
            return takes;
        };
    };
    auto back = View::make(Rect(0, 0, 320, 480));
    back->setKeyHandler(handler("back", false));
    auto panel = View::make(Rect(0, 0, 320, 100));
    panel->setKeyHandler(handler("panel", false));
    panel->addSubview(control(taps, "Button", Rect(0, 0, 100, 44)));
    auto front = View::make(Rect(0, 200, 320, 100));
    front->setKeyHandler(handler("front", false));
    root->addSubview(back);
    root->addSubview(panel);
    root->addSubview(front);

    EXPECT_FALSE(keys.handleKey({Key::Escape}));
    EXPECT_EQ(heard, (std::vector<std::string>{"front", "panel", "back"}));
    heard.clear();
    // Nothing focused yet: Tab is the keyboard's own, and nobody else hears it.
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    EXPECT_TRUE(heard.empty());
    heard.clear();
    EXPECT_FALSE(keys.handleKey({Key::Escape}));
    EXPECT_EQ(heard, (std::vector<std::string>{"panel (focus)", "front", "back"}));
    // A view that takes the key keeps it from the keyboard's own moves.
    heard.clear();
    panel->setKeyHandler(handler("panel", true));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    EXPECT_TRUE(taps.empty());
}

TEST(FocusRing, IsAnOrangeOutlineJustOutsideTheControl) {
    BitmapContext context = BitmapContext::imageContext({100, 100});
    drawFocusRing(context, Rect(20, 20, 60, 40));
    const Image ring = context.makeImage();
    const auto at = [&](int x, int y) { return ring.bitmap().pixel(x, y); };
    EXPECT_GT(at(50, 18).a, 200);  // the top edge, 2 points above the control
    EXPECT_GT(at(50, 18).r, 200);
    EXPECT_LT(at(50, 18).b, 100);
    EXPECT_EQ(at(50, 40).a, 0);  // the control itself is left as it is
    EXPECT_EQ(at(5, 5).a, 0);
}

}  // namespace
}  // namespace mugzap
