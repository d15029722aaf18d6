#pragma once
// The desktop's URI handlers as GIO finds them, in folders of a test's own:
// XDG data and config folders under home, and optionally a stand-in handler
// for one scheme that writes the URI it is given into home/"opened" (a desktop entry
// writes its "%" twice), whole: it appears by a rename, so a reader never sees it half written.
// GIO reads the folders once per process: each test runs in a process of its own (ctest).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/main_queue.h"

namespace mugzap::test {

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Points GIO at folders under home only; with a scheme, registers the stand-in handler for it.
inline void useDesktopData(const std::filesystem::path& home, const std::string& scheme = {}) {
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (home / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (home / "system-config").c_str(), 1);
    std::filesystem::create_directories(home / "system");
    if (scheme.empty()) return;
    const std::string mime = "x-scheme-handler/" + scheme;
    writeFile(home / "data/applications/org.example.StandInHandler.desktop",
              "[Desktop Entry]\nType=Application\nName=Stand-in handler\nNoDisplay=true\n"
              "Exec=sh -c 'printf %%s \"$1\" > \"" +
                  (home / "opened.part").string() + "\" && mv \"" + (home / "opened.part").string() + "\" \"" +
                  (home / "opened").string() + "\"' sh %u\nMimeType=" + mime + ";\n");
    writeFile(home / "data/applications/mimeinfo.cache",
              "[MIME Cache]\n" + mime + "=org.example.StandInHandler.desktop;\n");
    writeFile(home / "config/mimeapps.list",
              "[Default Applications]\n" + mime + "=org.example.StandInHandler.desktop;\n");
}

// What the stand-in handler was given; it is a process of its own, so this waits for it a while.
inline std::string openedByHandler(const std::filesystem::path& home) {
    const auto opened = home / "opened";
    for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i) MainQueue::shared().runFor(0.1);
    std::ifstream in(opened);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace mugzap::test
