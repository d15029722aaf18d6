#include "platform/gtk/scene_accessibility.h"

#include <algorithm>
#include <cmath>

#include "platform/views/accessible_diff.h"

namespace mugzap {

GtkAccessibleRole gtkAccessibleRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::None: return GTK_ACCESSIBLE_ROLE_NONE;
        case AccessibleRole::Button: return GTK_ACCESSIBLE_ROLE_BUTTON;
        case AccessibleRole::Link: return GTK_ACCESSIBLE_ROLE_LINK;
        case AccessibleRole::Image: return GTK_ACCESSIBLE_ROLE_IMG;
        case AccessibleRole::Label: return GTK_ACCESSIBLE_ROLE_LABEL;
        case AccessibleRole::Heading: return GTK_ACCESSIBLE_ROLE_HEADING;
        // A table row outside a table object: Orca reads a list item by its name, a lone row not at all.
        case AccessibleRole::Row: return GTK_ACCESSIBLE_ROLE_LIST_ITEM;
        case AccessibleRole::Cell: return GTK_ACCESSIBLE_ROLE_GRID_CELL;
        case AccessibleRole::TextField: return GTK_ACCESSIBLE_ROLE_TEXT_BOX;
        case AccessibleRole::SearchField: return GTK_ACCESSIBLE_ROLE_SEARCH_BOX;
        case AccessibleRole::Alert: return GTK_ACCESSIBLE_ROLE_ALERT;
        case AccessibleRole::Dialog: return GTK_ACCESSIBLE_ROLE_DIALOG;
        case AccessibleRole::ProgressIndicator: return GTK_ACCESSIBLE_ROLE_PROGRESS_BAR;
        case AccessibleRole::Group: return GTK_ACCESSIBLE_ROLE_GROUP;
    }
    return GTK_ACCESSIBLE_ROLE_NONE;
}

namespace {

void updateName(GtkWidget* widget, const Accessibility& accessibility) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, accessibility.label.c_str(),
                                   -1);
}

void updateDescription(GtkWidget* widget, const Accessibility& accessibility) {
    if (accessibility.description.empty())
        gtk_accessible_reset_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
    else
        gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       accessibility.description.c_str(), -1);
}

// GTK's focus widget, when it is host or inside it (whether or not the window is active).
GtkWidget* focusWithin(GtkWidget* host) {
    GtkRoot* root = gtk_widget_get_root(host);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    return focus && (focus == host || gtk_widget_is_ancestor(focus, host)) ? focus : nullptr;
}

}  // namespace

SceneAccessibility::Proxy SceneAccessibility::makeProxy(const AccessibleElement& element) {
    // A drawing area with nothing to draw: the lightest widget whose role may still be set.
    GtkWidget* widget = gtk_drawing_area_new();
    g_object_set(widget, "accessible-role", gtkAccessibleRole(element.accessibility.role), nullptr);
    gtk_widget_set_can_target(widget, false);
    gtk_widget_set_focusable(widget, false);
    updateName(widget, element.accessibility);
    updateDescription(widget, element.accessibility);
    gtk_widget_set_parent(widget, host_);
    return Proxy(widget);
}

bool SceneAccessibility::sync(View* root) {
    std::vector<AccessibleElement> now = root ? exposedElements(*root) : std::vector<AccessibleElement>{};
    const AccessibleDiff diff = diffAccessibleElements(elements_, now);
    if (!diff.changed()) {
        elements_ = std::move(now);
        return false;
    }
    // A focused widget about to go hands the focus to the scene first, which would otherwise lose it.
    if (GtkWidget* focus = focusWithin(host_); focus && focus != host_)
        for (std::size_t i : diff.removed)
            if (proxies_[i].get() == focus) gtk_widget_grab_focus(host_);
    std::vector<Proxy> proxies(now.size());
    bool moved = !diff.added.empty() || !diff.removed.empty() || diff.reordered;
    for (const KeptAccessibleElement& kept : diff.kept) {
        Proxy& proxy = proxies[kept.after] = std::move(proxies_[kept.before]);
        if (kept.labelChanged) updateName(proxy.get(), now[kept.after].accessibility);
        if (kept.descriptionChanged) updateDescription(proxy.get(), now[kept.after].accessibility);
        moved = moved || kept.frameChanged;
    }
    proxies_.clear();
    for (std::size_t i : diff.added) proxies[i] = makeProxy(now[i]);
    // Children in reading order: assistive technology lists them as GTK keeps them.
    if (diff.reordered || !diff.added.empty()) {
        GtkWidget* previous = nullptr;
        for (const Proxy& proxy : proxies) {
            if (gtk_widget_get_prev_sibling(proxy.get()) != previous)
                gtk_widget_insert_after(proxy.get(), host_, previous);
            previous = proxy.get();
        }
    }
    proxies_ = std::move(proxies);
    elements_ = std::move(now);
    return moved;
}

void SceneAccessibility::focus(const View* view) {
    focused_ = view;
    applyFocus();
}

void SceneAccessibility::applyFocus() {
    // Only while the scene holds GTK's focus: focus elsewhere is never taken back, and no
    // widget of the scene's is in GTK's Tab chain but the scene itself.
    GtkWidget* focus = focusWithin(host_);
    GtkWidget* widget = focus && focused_ ? widgetFor(focused_) : nullptr;
    if (widget != focusedWidget_)
        for (const Proxy& proxy : proxies_)
            if (proxy.get() != widget) gtk_widget_set_focusable(proxy.get(), false);
    focusedWidget_ = widget;
    if (!widget) {
        if (focus && focus != host_) gtk_widget_grab_focus(host_);
        return;
    }
    gtk_widget_set_focusable(widget, true);
    if (focus != widget) gtk_widget_grab_focus(widget);
}

void SceneAccessibility::allocate(float scale, Point offset) {
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Rect& frame = elements_[i].frame;
        const int x = static_cast<int>(std::floor(offset.x + frame.minX() * scale));
        const int y = static_cast<int>(std::floor(offset.y + frame.minY() * scale));
        const int right = static_cast<int>(std::ceil(offset.x + frame.maxX() * scale));
        const int bottom = static_cast<int>(std::ceil(offset.y + frame.maxY() * scale));
        // Measured first, as GTK expects of every child it allocates.
        int minimum = 0, natural = 0;
        gtk_widget_measure(proxies_[i].get(), GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
        const GtkAllocation allocation{x, y, std::max(0, right - x), std::max(0, bottom - y)};
        gtk_widget_size_allocate(proxies_[i].get(), &allocation, -1);
    }
}

void SceneAccessibility::clear() {
    focusedWidget_ = nullptr;
    proxies_.clear();
    elements_.clear();
}

GtkWidget* SceneAccessibility::widgetFor(const View* view) const {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].view == view) return proxies_[i].get();
    return nullptr;
}

}  // namespace mugzap
