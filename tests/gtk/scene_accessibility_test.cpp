// A scene's elements as GTK exposes them: each role's GTK role, and the child
// widgets of a scene on a window, kept in reading order over the elements'
// on-screen bounds and replaced only when their element changed.

#include <gtkmm.h>
#include <gtkmm/init.h>
#include <gtest/gtest.h>

#include "platform/gtk/scene_widget.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"

namespace mugzap {
namespace {

// Each listed role must map through gtkAccessibleRole to its GTK role; a mismatch prints the
// role's number, so the failing entry can be found.
TEST(SceneAccessibilityRoles, EachRoleHasTheGtkRoleScreenReadersKnow) {
    const std::pair<AccessibleRole, GtkAccessibleRole> roles[] = {
        {AccessibleRole::None, GTK_ACCESSIBLE_ROLE_NONE},
        {AccessibleRole::Button, GTK_ACCESSIBLE_ROLE_BUTTON},
        {AccessibleRole::Link, GTK_ACCESSIBLE_ROLE_LINK},
        {AccessibleRole::Image, GTK_ACCESSIBLE_ROLE_IMG},
        {AccessibleRole::Label, GTK_ACCESSIBLE_ROLE_LABEL},
        {AccessibleRole::Heading, GTK_ACCESSIBLE_ROLE_HEADING},
        {AccessibleRole::Row, GTK_ACCESSIBLE_ROLE_LIST_ITEM},
        {AccessibleRole::Cell, GTK_ACCESSIBLE_ROLE_GRID_CELL},
        {AccessibleRole::TextField, GTK_ACCESSIBLE_ROLE_TEXT_BOX},
        {AccessibleRole::SearchField, GTK_ACCESSIBLE_ROLE_SEARCH_BOX},
        {AccessibleRole::Alert, GTK_ACCESSIBLE_ROLE_ALERT},
        {AccessibleRole::Dialog, GTK_ACCESSIBLE_ROLE_DIALOG},
        {AccessibleRole::ProgressIndicator, GTK_ACCESSIBLE_ROLE_PROGRESS_BAR},
        {AccessibleRole::Group, GTK_ACCESSIBLE_ROLE_GROUP},
    };
    for (const auto& [role, gtk] : roles) EXPECT_EQ(gtkAccessibleRole(role), gtk) << static_cast<int>(role);
}

// A 200 x 100 scene letterboxed in a 400 x 400 window: scale 2, 100 px bands above and below.
class SceneAccessibilityTest : public ::testing::Test {
protected:
    // GTK is initialised once for the whole suite, and gtkmm's wrappers after it; without a
    // display the assertion stops here.
    static void SetUpTestSuite() {
        ASSERT_TRUE(gtk_init_check()) << "no display";
        Gtk::init_gtkmm_internals();
    }
    // Labels are set before the views join the root and the root joins the scene; presenting the
    // window and settling lets the scene build its widgets before each test looks.
    void SetUp() override {
        a->setAccessibility(AccessibleRole::Button, "Camera");
        b->setAccessibility(AccessibleRole::Button, "Library", "Picks a photo");
        picture->setAccessibility(AccessibleRole::Image, "Photo");
        for (const auto& v : {a, b, picture}) root->addSubview(v);
        window.set_default_size(400, 400);
        // The other widget to take the focus sits over the scene, leaving its allocation whole.
        overlay.set_child(scene);
        // Pinned to the top left, the button stays small instead of filling the overlay.
        other.set_halign(Gtk::Align::START);
        other.set_valign(Gtk::Align::START);
        overlay.add_overlay(other);
        window.set_child(overlay);
        scene.setRoot(root);
        window.present();
        settle();
    }
    void TearDown() override { window.destroy(); }
    // Runs the main queue for 0.3 s, long enough for GTK to lay out and for the scene to update
    // its element widgets after a change.
    void settle() { MainQueue::shared().runFor(0.3); }
    // The scene's child widgets in sibling order, which the tests compare with the expected
    // reading order.
    std::vector<GtkWidget*> children() {
        std::vector<GtkWidget*> out;
        for (GtkWidget* w = gtk_widget_get_first_child(GTK_WIDGET(scene.gobj())); w; w = gtk_widget_get_next_sibling(w))
            out.push_back(w);
        return out;
    }
    // The GTK allocation of the widget that stands for the view, in the scene widget's space.
    GtkAllocation allocation(const View& view) {
        GtkAllocation out{};
        gtk_widget_get_allocation(scene.accessibility().widgetFor(&view), &out);
        return out;
    }

    // Declared before scene, so it is constructed first: members are built in declaration order
    // and the scene takes the animator in its constructor.
    Animator animator{MainQueue::shared()};
    Gtk::Window window;
    Gtk::Overlay overlay;
    SceneWidget scene{animator};
    Gtk::Button other{"Other"};
    // The root matches the scene's 200 x 100; a and b sit side by side in one row, and picture
    // spans the width below them.
    std::shared_ptr<View> root = View::make(Rect(0, 0, 200, 100));
    std::shared_ptr<View> a = View::make(Rect(10, 10, 50, 20));
    std::shared_ptr<View> b = View::make(Rect(70, 10, 50, 20));
    std::shared_ptr<View> picture = View::make(Rect(0, 40, 200, 60));
};

TEST_F(SceneAccessibilityTest, ElementsAreChildWidgetsInReadingOrderOverTheirBounds) {
    ASSERT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(scene.gobj())), GTK_ACCESSIBLE_ROLE_GROUP);
    const auto widgets = children();
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0], scene.accessibility().widgetFor(a.get()));
    EXPECT_EQ(widgets[2], scene.accessibility().widgetFor(picture.get()));
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widgets[0])), GTK_ACCESSIBLE_ROLE_BUTTON);
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widgets[2])), GTK_ACCESSIBLE_ROLE_IMG);
    int focusable = 0;
    for (GtkWidget* w : widgets) {
        EXPECT_FALSE(gtk_widget_get_can_target(w)) << "the scene takes every pointer event";
        focusable += gtk_widget_get_focusable(w) ? 1 : 0;
    }
    EXPECT_LE(focusable, 1) << "in GTK's Tab chain: the scene, and at most the keyboard's control";
    // Worked example: a's frame (10, 10, 50, 20) at scale 2 gives x 20, width 100, height 40, and
    // y 10 × 2 plus the 100 px band gives 120.
    const GtkAllocation at = allocation(*a);
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 120);
    EXPECT_EQ(at.width, 100);
    EXPECT_EQ(at.height, 40);
}

// Four kinds of change at once: a label, a frame, hiding and a new element. Only the hidden view
// loses its widget, and the alert's widget comes last.
TEST_F(SceneAccessibilityTest, ChangesTouchOnlyTheirOwnWidgets) {
    GtkWidget* camera = scene.accessibility().widgetFor(a.get());
    GtkWidget* library = scene.accessibility().widgetFor(b.get());
    a->setAccessibilityLabel("Take Photo");
    b->setFrame(Rect(70, 50, 50, 20));
    picture->setHidden(true);
    auto alert = View::make(Rect(50, 20, 100, 60));
    alert->setAccessibility(AccessibleRole::Alert, "Saved!");
    root->addSubview(alert);
    settle();

    EXPECT_EQ(scene.accessibility().widgetFor(a.get()), camera) << "renamed in place";
    EXPECT_EQ(scene.accessibility().widgetFor(b.get()), library) << "moved in place";
    // A hidden view has no element, so widgetFor gives no widget for it.
    EXPECT_EQ(scene.accessibility().widgetFor(picture.get()), nullptr);
    const auto widgets = children();
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widgets[2])), GTK_ACCESSIBLE_ROLE_ALERT);
    // b's new y of 50 at scale 2, plus the 100 px band, puts its widget at y 200.
    EXPECT_EQ(allocation(*b).y, 200);

    // The element that changed its role is made again, in its place in the reading order.
    root->bringSubviewToFront(*a);
    a->setAccessibility(AccessibleRole::Link, "Take Photo");
    settle();
    const auto reordered = children();
    ASSERT_EQ(reordered.size(), 3u);
    EXPECT_EQ(reordered[0], library);
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(reordered[2])), GTK_ACCESSIBLE_ROLE_LINK);
}

TEST_F(SceneAccessibilityTest, TheKeyboardsControlsWidgetAloneHoldsFocusThroughChanges) {
    // The scene must hold GTK's focus first, so that the keyboard's focus reaches its element
    // widgets.
    scene.grab_focus();
    ASSERT_TRUE(scene.keyboard().focus(*b));
    settle();
    GtkWidget* library = scene.accessibility().widgetFor(b.get());
    EXPECT_TRUE(gtk_widget_is_focus(library));
    EXPECT_FALSE(gtk_widget_get_focusable(scene.accessibility().widgetFor(a.get())));

    // Moving the keyboard's focus to a takes focusability away from b's widget: only one element
    // widget can be focused at a time.
    ASSERT_TRUE(scene.keyboard().focus(*a));
    settle();
    EXPECT_TRUE(gtk_widget_is_focus(scene.accessibility().widgetFor(a.get())));
    EXPECT_FALSE(gtk_widget_get_focusable(library));

    // Made again for its new role, the control's widget takes the focus over: the scene keeps it.
    a->setAccessibility(AccessibleRole::Link, "Camera");
    settle();
    EXPECT_TRUE(gtk_widget_is_focus(scene.accessibility().widgetFor(a.get())));

    // Gone to another widget, the focus stays there through the scene's next frames.
    other.grab_focus();
    settle();
    EXPECT_TRUE(gtk_widget_is_focus(GTK_WIDGET(other.gobj())));
    for (GtkWidget* w : children()) EXPECT_FALSE(gtk_widget_get_focusable(w));
}

// Setting a new root rebuilds the widgets from the new tree alone, so only the heading remains; a
// null root removes every child.
TEST_F(SceneAccessibilityTest, ANewTreeReplacesEveryElementAndNoTreeLeavesNone) {
    auto next = View::make(Rect(0, 0, 200, 100));
    auto only = View::make(Rect(0, 0, 20, 20));
    only->setAccessibility(AccessibleRole::Heading, "Share");
    next->addSubview(only);
    scene.setRoot(next);
    ASSERT_EQ(children().size(), 1u);
    scene.setRoot(nullptr);
    EXPECT_TRUE(children().empty());
}

}  // namespace
}  // namespace mugzap
