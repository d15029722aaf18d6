#pragma once
// A scene's accessible elements as GTK sees them: GTK 4.8 exposes only widgets to
// assistive technology, so each element becomes a child widget of the scene that
// draws nothing and takes no input, with the element's role and name, placed over
// the element's on-screen bounds. Syncing compares the tree's elements with those
// last exposed and touches only the widgets that changed.
//
// GTK 4.8's AT-SPI backend reports changes only of objects a client has already
// fetched: a renamed element (the progress overlay's "Posting..." to "Posted!") as a
// name change, a removed one as a child removed; a new widget, or one shown, is
// reported not at all, and there are no announcements. Focus changes are reported:
// an alert a screen reader must speak is one the keyboard's focus moves into.

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/views/accessibility.h"

namespace mugzap {

// The GTK role an element is exposed with.
GtkAccessibleRole gtkAccessibleRole(AccessibleRole role);

class SceneAccessibility {
public:
    explicit SceneAccessibility(GtkWidget* host) : host_(host) {}
    ~SceneAccessibility() { clear(); }
    SceneAccessibility(const SceneAccessibility&) = delete;
    SceneAccessibility& operator=(const SceneAccessibility&) = delete;

    // Brings the exposed widgets in line with the elements under root (none without a root).
    // True when a widget came, went or moved: the host then allocates again.
    bool sync(View* root);
    // Places each widget over its element: scale and offset map the root's space to the host's.
    void allocate(float scale, Point offset);
    // Takes every widget away (the host is going).
    void clear();
    // The element the keyboard is on, or nullptr: while the host holds GTK's focus, the
    // element's widget takes it, which is what assistive technology follows (GTK 4.8 has no
    // focused state to set on an object); without an element the host takes it back.
    void focus(const View* view);

    const std::vector<AccessibleElement>& elements() const { return elements_; }
    // The widget exposing an element, or nullptr.
    GtkWidget* widgetFor(const View* view) const;

private:
    struct Unparent {
        void operator()(GtkWidget* widget) const { gtk_widget_unparent(widget); }
    };
    using Proxy = std::unique_ptr<GtkWidget, Unparent>;
    Proxy makeProxy(const AccessibleElement& element);
    void applyFocus();

    GtkWidget* host_;  // the scene: owns the widgets as its children
    std::vector<AccessibleElement> elements_;
    std::vector<Proxy> proxies_;  // by element
    const View* focused_ = nullptr;
    GtkWidget* focusedWidget_ = nullptr;  // one of proxies_, or nullptr
};

}  // namespace mugzap
