#pragma once
// The About window and the keyboard-shortcuts window of the main menu.

#include <gtkmm.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mugzap {

struct AboutInfo {
    std::string applicationId;  // names the icon too
    std::string version;
    std::string website;
    std::string issueUrl;
    std::filesystem::path creditsFile;  // a Markdown list: one "- " line per credit
};

// The credits of a Markdown list, one per item, without the list marks and code quotes.
std::vector<std::string> creditsOf(const std::string& markdown);

void showAboutWindow(Gtk::Window& parent, const AboutInfo& info);

// One shortcut of the shortcuts window: its accelerator (GTK syntax) and what it does.
struct KeyboardShortcut {
    std::string accelerator;
    std::string title;
};
struct ShortcutGroup {
    std::string title;
    std::vector<KeyboardShortcut> shortcuts;
};
void showShortcutsWindow(Gtk::Window& parent, const std::vector<ShortcutGroup>& groups);

}  // namespace mugzap
