/*
 * Builds the About window and the keyboard-shortcuts window. showAboutWindow reads the credits
 * file whole and turns its "- " lines into strings with creditsOf. It hands them to a libadwaita
 * About window as a null-terminated array of pointers into those strings. showShortcutsWindow
 * writes GtkBuilder XML for one shortcuts section, with one group per ShortcutGroup, escaping
 * every title and accelerator. It then builds that XML, shows the window over the parent and drops
 * the builder.
 */
#include "platform/gtk/about_window.h"

#include <adwaita.h>

#include <fstream>
#include <sstream>

namespace mugzap {

namespace {

std::string escapedForMarkup(const std::string& text) {
    // Length -1 means the text runs to its NUL; the escaped copy belongs to GLib, so it is copied
    // into a std::string and released with g_free.
    char* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string result(escaped);
    g_free(escaped);
    return result;
}

}  // namespace

std::vector<std::string> creditsOf(const std::string& markdown) {
    std::vector<std::string> credits;
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);) {
        // Only lines starting exactly with "- " count, so indented items, headings and blank lines
        // are skipped; "- `a.png` from b" becomes "a.png from b".
        if (!line.starts_with("- ")) continue;
        line.erase(0, 2);
        std::erase(line, '`');
        credits.push_back(line);
    }
    return credits;
}

void showAboutWindow(Gtk::Window& parent, const AboutInfo& info) {
    // When nothing can be read from the file, the credits list is empty and the acknowledgement
    // section gets only the terminating null.
    std::ifstream in(info.creditsFile);
    std::stringstream markdown;
    markdown << in.rdbuf();
    // One row of the credits page each.
    const std::vector<std::string> credits = creditsOf(markdown.str());
    // The pointers refer into credits, which lives until this function returns, after the section
    // is added.
    std::vector<const char*> rows;
    for (const std::string& credit : credits) rows.push_back(credit.c_str());
    // The trailing null marks the end of the list for libadwaita.
    rows.push_back(nullptr);

    GtkWidget* about = adw_about_window_new();
    AdwAboutWindow* window = ADW_ABOUT_WINDOW(about);
    adw_about_window_set_application_name(window, "Mugzap");
    adw_about_window_set_application_icon(window, info.applicationId.c_str());
    adw_about_window_set_version(window, info.version.c_str());
    adw_about_window_set_developer_name(window, "The Mugzap developers");
    adw_about_window_set_website(window, info.website.c_str());
    adw_about_window_set_issue_url(window, info.issueUrl.c_str());
    // The artwork, fonts, sounds and models the application is made with, each with its source.
    adw_about_window_add_acknowledgement_section(window, "Artwork, fonts, sounds and models", rows.data());
    gtk_window_set_transient_for(GTK_WINDOW(about), parent.gobj());
    gtk_window_set_modal(GTK_WINDOW(about), TRUE);
    gtk_window_present(GTK_WINDOW(about));
}

void showShortcutsWindow(Gtk::Window& parent, const std::vector<ShortcutGroup>& groups) {
    // The markup is built by concatenation, so every caller-supplied string below goes through
    // escapedForMarkup; an unescaped & or < would make the XML invalid.
    std::string ui = R"(<interface><object class="GtkShortcutsWindow" id="shortcuts"><property name="modal">1</property>
<child><object class="GtkShortcutsSection"><property name="section-name">main</property>)";
    for (const ShortcutGroup& group : groups) {
        ui += R"(<child><object class="GtkShortcutsGroup"><property name="title">)" + escapedForMarkup(group.title) +
              "</property>";
        for (const KeyboardShortcut& shortcut : group.shortcuts)
            ui += R"(<child><object class="GtkShortcutsShortcut"><property name="accelerator">)" +
                  escapedForMarkup(shortcut.accelerator) + R"(</property><property name="title">)" +
                  escapedForMarkup(shortcut.title) + "</property></object></child>";
        ui += "</object></child>";
    }
    ui += "</object></child></object></interface>";
    // GTK keeps the window, as every toplevel, until it is closed; the builder's reference goes with it.
    GtkBuilder* builder = gtk_builder_new_from_string(ui.c_str(), -1);
    GtkWindow* window = GTK_WINDOW(gtk_builder_get_object(builder, "shortcuts"));
    gtk_window_set_transient_for(window, parent.gobj());
    gtk_window_present(window);
    g_object_unref(builder);
}

}  // namespace mugzap
