/*
 * Tracks GTK's list of toplevel windows and connects to each window's is-active notification once.
 * Any change, and any window added or removed, schedules one idle settle, which checks whether any
 * window is active and calls changed_ only when that differs from the last answer. active_ starts
 * false, so nothing is reported until a window becomes active. The destructor removes a pending
 * settle and its handlers.
 */
#include "platform/gtk/window_activity_watcher.h"

namespace mugzap {

namespace {

template <typename Visit>
void forEachWindow(GListModel* windows, Visit visit) {
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        // get_item returns a new reference, released after the visit.
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(windows, i));
        visit(window);
        g_object_unref(window);
    }
}

}  // namespace

WindowActivityWatcher::WindowActivityWatcher(std::function<void(bool active)> changed)
    : changed_(std::move(changed)), toplevels_(gtk_window_get_toplevels()) {
    windowsChanged_ =
        g_signal_connect_swapped(toplevels_, "items-changed",
                                 G_CALLBACK(+[](WindowActivityWatcher* self) { self->watchNewWindows(); }), this);
    watchNewWindows();
}

WindowActivityWatcher::~WindowActivityWatcher() {
    if (settling_) g_source_remove(settling_);
    g_signal_handler_disconnect(toplevels_, windowsChanged_);
    // Windows gone already took their handlers with them.
    forEachWindow(toplevels_, [this](GtkWindow* window) { g_signal_handlers_disconnect_by_data(window, this); });
}

void WindowActivityWatcher::watchNewWindows() {
    forEachWindow(toplevels_, [this](GtkWindow* window) {
        // A handler with this data marks a window already watched, so repeated item changes never
        // connect twice.
        if (g_signal_handler_find(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this)) return;
        g_signal_connect_swapped(window, "notify::is-active",
                                 G_CALLBACK(+[](WindowActivityWatcher* self) { self->activeChanged(); }), this);
    });
    // A window added or removed can change the answer too.
    activeChanged();
}

void WindowActivityWatcher::activeChanged() {
    // Focus leaves one window before it reaches the next: judge once the events of the moment are handled.
    if (settling_) return;
    // settling_ holds the one pending idle source.
    settling_ = g_idle_add(
        [](gpointer self) -> gboolean {
            static_cast<WindowActivityWatcher*>(self)->settle();
            return G_SOURCE_REMOVE;
        },
        this);
}

void WindowActivityWatcher::settle() {
    // Cleared first, so a change during changed_ schedules a new settle.
    settling_ = 0;
    bool active = false;
    forEachWindow(toplevels_, [&active](GtkWindow* window) { active = active || gtk_window_is_active(window); });
    if (active == active_) return;
    active_ = active;
    changed_(active);
}

}  // namespace mugzap
