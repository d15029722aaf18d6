#pragma once
// Saves what the shown window looks like into the tests' snapshot folder, so a
// person can look at the screens these tests open; a run goes on if it cannot.

#include <gtkmm.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gtk/cairo_image.h"
#include "platform/runtime/main_queue.h"

namespace mugzap::test {

inline bool snapshotShownWindow(const std::string& name) {
    const std::filesystem::path folder = MUGZAP_SNAPSHOTS;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A window can be between frames with nothing drawn yet: it is tried for a while.
    for (int attempt = 0; attempt < 50; ++attempt) {
        for (Gtk::Window* window : Gtk::Window::list_toplevels())
            if (window->get_visible() && saveWindowSnapshot(*window, folder / name)) {
                std::printf("saved %s\n", (folder / name).c_str());
                return true;
            }
        MainQueue::shared().runFor(0.2);
    }
    return false;
}

}  // namespace mugzap::test
