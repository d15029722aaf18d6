#pragma once
// Follows whether any of the process's windows is the active one (the user
// works in the application) and reports each change once it has settled:
// focus passing between our own windows (an alert over the main window, the
// file chooser) is no change.

#include <gtk/gtk.h>

#include <functional>

namespace mugzap {

class WindowActivityWatcher {
public:
    explicit WindowActivityWatcher(std::function<void(bool active)> changed);
    ~WindowActivityWatcher();
    WindowActivityWatcher(const WindowActivityWatcher&) = delete;
    WindowActivityWatcher& operator=(const WindowActivityWatcher&) = delete;

private:
    void watchNewWindows();
    void activeChanged();
    void settle();

    std::function<void(bool)> changed_;
    GListModel* toplevels_;  // GTK's own
    gulong windowsChanged_ = 0;
    guint settling_ = 0;
    bool active_ = false;
};

}  // namespace mugzap
