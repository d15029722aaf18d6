// The store hand-off with the desktop's real URI handlers (GIO), in a data folder of the
// test's own: with a stand-in software centre registered for appstream: URIs, and with none.
#include <gtest/gtest.h>

#include "app/link_share_helper.h"
#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "sdk/core/vlq_networking.h"
#include "tests/support/desktop_handlers.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Links whose affiliate step ends at once on a stand-in click tracker.
StoreLinks linksTo(const test::StandInServer& affiliate) {
    StoreLinks links{affiliate.url("/click") + "?to=", "", "https://apps.example/", "apps.example", ""};
    links.appStreamIds = {{"42", "org.example.Game"}};
    return links;
}

TEST(StoreDesktop, WithASoftwareCentreTheAppGoesToIt) {
    test::TemporaryDirectory home;
    test::useDesktopData(home.path(), "appstream");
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
    EXPECT_EQ(test::openedByHandler(home.path()), "appstream:org.example.Game");
    EXPECT_EQ(clicks, 1);  // the affiliate step came first
}

TEST(StoreDesktop, WithoutOneTheSoftwareSitesPageOpens) {
    test::TemporaryDirectory home;
    test::useDesktopData(home.path());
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
