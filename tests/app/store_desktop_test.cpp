// The store hand-off with the desktop's real URI handlers (GIO), in a data folder of the
// test's own: with a stand-in software centre registered for appstream: URIs, and with none.
// GIO reads the folders once per process: each test runs in a process of its own (ctest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/link_share_helper.h"
#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "sdk/core/vlq_networking.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Points GIO at folders under home only; with a handler, one that writes the URI it is given into "opened".
void useDesktopData(const std::filesystem::path& home, bool withHandler) {
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (home / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (home / "system-config").c_str(), 1);
    std::filesystem::create_directories(home / "system");
    if (!withHandler) return;
    write(home / "data/applications/org.example.StandInCentre.desktop",
          "[Desktop Entry]\nType=Application\nName=Stand-in software centre\nNoDisplay=true\n"
          "Exec=sh -c 'printf %s \"$1\" > \"" +
              (home / "opened").string() + "\"' sh %u\nMimeType=x-scheme-handler/appstream;\n");
    write(home / "data/applications/mimeinfo.cache",
          "[MIME Cache]\nx-scheme-handler/appstream=org.example.StandInCentre.desktop;\n");
    write(home / "config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/appstream=org.example.StandInCentre.desktop;\n");
}

// Links whose affiliate step ends at once on a stand-in click tracker.
StoreLinks linksTo(const test::StandInServer& affiliate) {
    StoreLinks links{affiliate.url("/click") + "?to=", "", "https://apps.example/", "apps.example", ""};
    links.appStreamIds = {{"42", "org.example.Game"}};
    return links;
}

TEST(StoreDesktop, WithASoftwareCentreTheAppGoesToIt) {
    test::TemporaryDirectory home;
    useDesktopData(home.path(), true);
    int clicks = 0;
    test::StandInServer affiliate([&](httplib::Server& s) {
        s.Get("/click", [&](const auto&, auto& res) {
            ++clicks;
            res.set_content("thanks", "text/html");
        });
    });
    DesktopUrlOpener urls;
    VLQNetworking networking;
    linkShareHelper helper(urls, networking, linksTo(affiliate));
    EXPECT_EQ(helper.handOffURL("42"), "appstream:org.example.Game");
    EXPECT_EQ(helper.handOffURL("7"), "https://apps.example/7");  // no AppStream ID: the site's page
    helper.switchToAppStoreWithItunesID("42");
    // The handler is a process of its own: wait for what it writes.
    const auto opened = home.path() / "opened";
    for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i) MainQueue::shared().runFor(0.1);
    std::ifstream in(opened);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "appstream:org.example.Game");
    EXPECT_EQ(clicks, 1);  // the affiliate step came first
}

TEST(StoreDesktop, WithoutOneTheSoftwareSitesPageOpens) {
    test::TemporaryDirectory home;
    useDesktopData(home.path(), false);
    test::StandInServer affiliate(
        [&](httplib::Server& s) { s.Get("/click", [](const auto&, auto& res) { res.set_content("", "text/html"); }); });
    DesktopUrlOpener desktop;
    EXPECT_FALSE(desktop.canOpenURL("appstream:org.example.Game"));
    RecordingUrlOpener urls;  // the page is recorded, not opened in a browser
    VLQNetworking networking;
    linkShareHelper helper(urls, networking, linksTo(affiliate));
    helper.switchToAppStoreWithItunesID("42");
    MainQueue::shared().runFor(0.5);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://apps.example/org.example.Game"}));
}

}  // namespace
}  // namespace mugzap
