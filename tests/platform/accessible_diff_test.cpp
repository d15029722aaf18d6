/*
 * Checks accessibleElements, diffAccessibleElements and exposedElements against a small view tree.
 * accessibleElements lists the readable views under a root in reading order. The diff compares two
 * such lists and reports indices removed from the first, indices added in the second, and for each
 * kept element its index in the second with flags for label, description and frame changes, plus
 * whether the order changed. Each case builds a fresh Screen, lists it, applies one change and
 * lists it again.
 */
#include "platform/views/accessible_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/views/view.h"

namespace mugzap {
namespace {

// A screen of three buttons and a heading, changed by each case before it is listed again.
struct Screen {
    std::shared_ptr<View> root = View::make(Rect(0, 0, 320, 480));
    // The panel has no role, so it is not an element itself; its children are listed in subview
    // order: heading 0, a 1, b 2, c 3.
    std::shared_ptr<View> panel = View::make(Rect(0, 0, 320, 480));  // drawing only
    std::shared_ptr<View> heading = View::make(Rect(0, 0, 320, 40));
    std::shared_ptr<View> a = View::make(Rect(10, 50, 100, 44));
    std::shared_ptr<View> b = View::make(Rect(10, 100, 100, 44));
    std::shared_ptr<View> c = View::make(Rect(10, 150, 100, 44));
    Screen() {
        heading->setAccessibility(AccessibleRole::Heading, "Share");
        a->setAccessibility(AccessibleRole::Button, "Camera");
        b->setAccessibility(AccessibleRole::Button, "Library", "Picks a photo");
        c->setAccessibility(AccessibleRole::Button, "Sample");
        for (const auto& v : {heading, a, b, c}) panel->addSubview(v);
        root->addSubview(panel);
    }
};

// removed holds indices into the list before the change and added holds indices into the list
// after it; the three label lists name kept elements by their label after the change.
struct DiffCase {
    const char* name;
    std::function<void(Screen&)> change;
    std::vector<std::size_t> removed, added;
    std::vector<std::string> labelChanged, descriptionChanged, frameChanged;  // by the new label
    bool reordered = false;
};

// Collects the new labels of kept elements whose chosen flag is set, in diff.kept order, so each
// case can name the flagged elements by label.
std::vector<std::string> labels(const std::vector<AccessibleElement>& elements, const AccessibleDiff& diff,
                                bool KeptAccessibleElement::*flag) {
    std::vector<std::string> out;
    for (const auto& kept : diff.kept)
        if (kept.*flag) out.push_back(elements[kept.after].accessibility.label);
    return out;
}

TEST(AccessibleDiff, ReportsOnlyWhatChanged) {
    // Moving only the panel flags all four children's frames, so frames are compared in screen
    // terms; hiding b removes index 2; an alert added to the panel lands at index 4.
    const DiffCase cases[] = {
        {"nothing", [](Screen&) {}, {}, {}, {}, {}, {}},
        {"renamed", [](Screen& s) { s.a->setAccessibilityLabel("Take Photo"); }, {}, {}, {"Take Photo"}, {}, {}},
        {"described",
         [](Screen& s) { s.c->setAccessibility(AccessibleRole::Button, "Sample", "Bombs the sample photo"); },
         {},
         {},
         {},
         {"Sample"},
         {}},
        {"moved with their parent",
         [](Screen& s) { s.panel->setFrame(Rect(0, 20, 320, 480)); },
         {},
         {},
         {},
         {},
         {"Share", "Camera", "Library", "Sample"}},
        {"hidden", [](Screen& s) { s.b->setHidden(true); }, {2}, {}, {}, {}, {}},
        {"a new one shown",
         [](Screen& s) {
             auto alert = View::make(Rect(20, 200, 280, 80));
             alert->setAccessibility(AccessibleRole::Alert, "Posted!");
             s.panel->addSubview(alert);
         },
         {},
         {4},
         {},
         {},
         {}},
        // Hosts fix an object's role when they make it.
        {"role changed",
         [](Screen& s) { s.heading->setAccessibility(AccessibleRole::Alert, "Share"); },
         {0},
         {0},
         {},
         {},
         {}},
        {"brought to the front (read last)",
         [](Screen& s) { s.panel->bringSubviewToFront(*s.a); },
         {},
         {},
         {},
         {},
         {},
         true},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        const auto before = accessibleElements(*screen.root);
        c.change(screen);
        const auto after = accessibleElements(*screen.root);
        const AccessibleDiff diff = diffAccessibleElements(before, after);
        EXPECT_EQ(diff.removed, c.removed);
        EXPECT_EQ(diff.added, c.added);
        // Every element after the change is either added or kept, so kept holds the after count
        // minus the additions.
        EXPECT_EQ(diff.kept.size(), after.size() - c.added.size());
        EXPECT_EQ(labels(after, diff, &KeptAccessibleElement::labelChanged), c.labelChanged);
        EXPECT_EQ(labels(after, diff, &KeptAccessibleElement::descriptionChanged), c.descriptionChanged);
        EXPECT_EQ(labels(after, diff, &KeptAccessibleElement::frameChanged), c.frameChanged);
        EXPECT_EQ(diff.reordered, c.reordered);
        // changed() is true for every case but "nothing", a pure reorder included.
        EXPECT_EQ(diff.changed(), std::string(c.name) != "nothing");
    }
}

TEST(AccessibleDiff, FromNothingEverythingIsAddedAndBackEverythingRemoved) {
    Screen screen;
    const auto elements = accessibleElements(*screen.root);
    // From an empty list all four elements are added and none kept; the reverse removes all four.
    const AccessibleDiff shown = diffAccessibleElements({}, elements);
    EXPECT_EQ(shown.added, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(shown.kept.empty());
    const AccessibleDiff gone = diffAccessibleElements(elements, {});
    EXPECT_EQ(gone.removed, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(AccessibleDiff, ExposedAreTheElementsOnScreenWithSomethingToRead) {
    Screen screen;
    auto blank = View::make(Rect(0, 300, 320, 40));
    blank->setAccessibility(AccessibleRole::Label, "");
    // exposedElements drops elements with an empty label and those wholly outside the root's
    // bounds; one only partly on screen stays.
    auto slidAway = View::make(Rect(0, 480, 320, 44));  // just below the screen's foot
    slidAway->setAccessibility(AccessibleRole::Button, "Re-bomb");
    auto partly = View::make(Rect(-40, 200, 60, 44));
    partly->setAccessibility(AccessibleRole::Button, "Edge");
    for (const auto& v : {blank, slidAway, partly}) screen.panel->addSubview(v);

    std::vector<std::string> names;
    for (const auto& element : exposedElements(*screen.root)) names.push_back(element.accessibility.label);
    EXPECT_EQ(names, (std::vector<std::string>{"Share", "Camera", "Library", "Sample", "Edge"}));
}

}  // namespace
}  // namespace mugzap
