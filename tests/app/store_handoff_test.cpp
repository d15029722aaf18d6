/*
 * Tests the store hand-off of linkShareHelper, with a click tracker and a store both served on
 * loopback and an opener that only records URLs. switchToAppStoreWithItunesID starts a request
 * chain at the affiliate link. The tests cover three outcomes: the chain reaches the store host,
 * the chain ends on some other host, or the connection fails. In every case the store page must be
 * opened exactly once. The main queue is pumped for a while before the recorded URLs are read, so
 * that work the helper posts to it has run.
 */
#include <gtest/gtest.h>

#include "app/link_share_helper.h"
#include "platform/runtime/main_queue.h"
#include "platform/host/url_opening.h"
#include "sdk/core/vlq_networking.h"
#include "tests/support/stand_in_server.h"

namespace mugzap {
namespace {

// The affiliate service and the store, both on loopback: "127.0.0.1" plays the
// click tracker and "localhost" the store.
StoreLinks linksTo(const test::StandInServer& affiliate, const std::string& path) {
    return {affiliate.url(path) + "?RD_PARM1=https%253A%252F%252Fstore%252Fapp%252Fid", "%253Fmt%253D8",
            "https://store.example/us/app/id", "localhost"};
}

class StoreHandOffTest : public ::testing::Test {
protected:
    // Pumps the shared main queue for that many seconds, so work the helper posts to it gets to
    // run.
    void runFor(double seconds) { MainQueue::shared().runFor(seconds); }
    RecordingUrlOpener urls;
    VLQNetworking networking;
};

TEST_F(StoreHandOffTest, StoreRedirectOpensTheStorePageOnceAndNeverCompletes) {
    int storeHits = 0;
    std::unique_ptr<test::StandInServer> store;
    // The store server is made first because its port goes into storeUrl, and the affiliate
    // handler captures storeUrl by reference. Declaring storeUrl before the affiliate server also
    // keeps it alive until that server is destroyed.
    store = std::make_unique<test::StandInServer>([&](httplib::Server& s) {
        s.Get("/app", [&](const auto&, auto& res) {
            ++storeHits;
            res.set_redirect("/app/id42", 301);  // the store moving the visitor on
        });
        s.Get("/app/id42", [&](const auto&, auto& res) { res.set_content("page", "text/html"); });
    });
    const std::string storeUrl = "http://localhost:" + std::to_string(store->port()) + "/app";
    test::StandInServer affiliate(
        [&](httplib::Server& s) { s.Get("/click", [&](const auto&, auto& res) { res.set_redirect(storeUrl, 302); }); });
    linkShareHelper helper(urls, networking, linksTo(affiliate, "/click"));
    helper.switchToAppStoreWithItunesID("42");
    runFor(1.0);
    // There must be exactly one entry, so the page opened on reaching the store host is not opened
    // again later.
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://store.example/us/app/id42?mt=8"}));
    // The store's first path is requested only once; the hand-off does not repeat the request.
    EXPECT_EQ(storeHits, 1);
}

TEST_F(StoreHandOffTest, ChainEndingElsewhereOpensTheStorePageFromTheCompletion) {
    test::StandInServer affiliate([&](httplib::Server& s) {
        s.Get("/click", [](const auto&, auto& res) { res.set_redirect("/landing", 302); });
        s.Get("/landing", [](const auto&, auto& res) { res.set_content("thanks", "text/html"); });
    });
    linkShareHelper helper(urls, networking, linksTo(affiliate, "/click"));
    helper.switchToAppStoreWithItunesID("7");
    runFor(0.5);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://store.example/us/app/id7?mt=8"}));
}

TEST_F(StoreHandOffTest, NetworkFailureStillOpensTheStorePage) {
    // Nothing listens on closedPort, so the affiliate request fails to connect and only the
    // failure path can open the page.
    StoreLinks links{"http://127.0.0.1:" + std::to_string(test::closedPort()) + "/click?id=", "",
                     "https://store.example/us/app/id", "localhost"};
    linkShareHelper helper(urls, networking, links);
    helper.switchToAppStoreWithItunesID("abc");  // not numeric: passed through as it is
    runFor(0.5);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://store.example/us/app/idabc?mt=8"}));
}

TEST(LinkShareHelper, UrlsKeepTheirStructure) {
    RecordingUrlOpener urls;
    VLQNetworking networking;
    // With no links given, the helper uses its built-in ones.
    linkShareHelper helper(urls, networking);
    // The affiliate link leads to the Linux software site, the app known by its AppStream ID.
    EXPECT_NE(helper.affiliateURL("651409410")
                  .find("RD_PARM1=https%253A%252F%252Fflathub.org%252Fapps%252F"
                        "io.github.mugzap.Mugzap"),
              std::string::npos);
    // The built-in store page is keyed by the AppStream ID, not by the number passed in.
    EXPECT_EQ(helper.storePageURL("651409410"), "https://flathub.org/apps/io.github.mugzap.Mugzap");
    // urlHost lowercases the host and drops both the user part and the port.
    EXPECT_EQ(urlHost("https://User@Itunes.Apple.com:443/x"), "itunes.apple.com");
}

TEST(LinkShareHelper, SoftwareCentreWhenTheDesktopHasOne) {
    struct Case {
        std::set<std::string> handled;
        std::string id, expected;
    };
    const Case cases[] = {
        {{"https", "appstream"}, "651409410", "appstream:io.github.mugzap.Mugzap"},
        {{"https", "appstream"}, "651409413", "appstream:io.github.mugzap.MugTrade"},
        {{"https"}, "651409410", "https://flathub.org/apps/io.github.mugzap.Mugzap"},
        {{"https", "appstream"}, "389801252", "https://flathub.org/apps/389801252"},  // no AppStream ID
    };
    VLQNetworking networking;
    for (const Case& c : cases) {
        // The opener reports only these schemes as openable, and that choice decides between an
        // appstream: URI and the web page.
        RecordingUrlOpener urls(c.handled);
        linkShareHelper helper(urls, networking);
        // Streaming the ID names the case that failed.
        EXPECT_EQ(helper.handOffURL(c.id), c.expected) << c.id;
    }
}

}  // namespace
}  // namespace mugzap
