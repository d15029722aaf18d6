#include <gtest/gtest.h>

#include "platform/main_queue.h"
#include "platform/url_loading.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

class CollectingDelegate : public URLConnectionDelegate {
public:
    std::string body;
    int status = 0;
    bool done = false;
    void connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse& r) override { status = r.statusCode; }
    void connectionDidReceiveData(URLConnection&, std::span<const std::uint8_t> d) override { body.append(d.begin(), d.end()); }
    void connectionDidFinishLoading(URLConnection&) override { done = true; }
    void connectionDidFailWithError(URLConnection&, const Error&) override { done = true; }
};

class URLCacheTest : public ::testing::Test {
protected:
    void SetUp() override { URLCache::sharedURLCache().removeAllCachedResponses(); }

    std::shared_ptr<CollectingDelegate> load(const std::string& url) {
        auto d = std::make_shared<CollectingDelegate>();
        URLRequest request;
        request.url = url;
        auto c = URLConnection::connectionWithRequest(request, d);
        MainQueue::shared().runUntil([&] { return d->done; }, 10);
        return d;
    }
};

TEST_F(URLCacheTest, FreshAnswersComeFromDiskAndStaleOnesAreRevalidated) {
    int version = 1;
    test::StandInServer server([&](httplib::Server& s) {
        s.Get("/fresh", [&](const auto&, auto& res) {
            res.set_header("Cache-Control", "max-age=60");
            res.set_content("fresh " + std::to_string(version), "text/plain");
        });
        s.Get("/tagged", [&](const auto& req, auto& res) {
            res.set_header("ETag", "\"v1\"");
            if (req.get_header_value("If-None-Match") == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_content("tagged body", "text/plain");
        });
        s.Get("/private", [&](const auto&, auto& res) {
            res.set_header("Cache-Control", "no-store");
            res.set_content("secret", "text/plain");
        });
    });
    EXPECT_EQ(load(server.url("/fresh"))->body, "fresh 1");
    version = 2;
    EXPECT_EQ(load(server.url("/fresh"))->body, "fresh 1");
    EXPECT_EQ(server.requestCount(), 1);

    EXPECT_EQ(load(server.url("/tagged"))->body, "tagged body");
    auto again = load(server.url("/tagged"));
    EXPECT_EQ(again->body, "tagged body");  // the server said 304: the kept answer is shown
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(server.requestCount(), 3);

    load(server.url("/private"));
    load(server.url("/private"));
    EXPECT_EQ(server.requestCount(), 5);
}

TEST(URLCacheRules, WhatMayBeKeptAndForHowLong) {
    URLRequest get;
    get.url = "http://127.0.0.1/x";
    HTTPURLResponse ok;
    ok.statusCode = 200;
    EXPECT_FALSE(cache_rules::mayStore(get, ok));  // nothing would ever let it be served
    ok.allHeaderFields["ETag"] = "\"1\"";
    EXPECT_TRUE(cache_rules::mayStore(get, ok));
    URLRequest post = get;
    post.httpMethod = "POST";
    EXPECT_FALSE(cache_rules::mayStore(post, ok));
    HTTPURLResponse notFound = ok;
    notFound.statusCode = 404;
    EXPECT_FALSE(cache_rules::mayStore(get, notFound));
    HTTPURLResponse varies = ok;
    varies.allHeaderFields["Vary"] = "Cookie";
    EXPECT_FALSE(cache_rules::mayStore(get, varies));

    struct Case { std::string header, value; double age; bool fresh; };
    const Case cases[] = {
        {"Cache-Control", "public, max-age=60", 59, true},
        {"Cache-Control", "max-age=60", 61, false},
        {"Cache-Control", "no-cache, max-age=60", 1, false},
        {"Expires", "Thu, 01 Jan 2037 00:00:00 GMT", 10, true},
        {"Last-Modified", "Thu, 01 Jan 2015 00:00:00 GMT", 1, false},  // nothing says how long
    };
    for (const Case& c : cases) {
        CachedURLResponse cached{ok, {}, 1000};
        cached.response.allHeaderFields[c.header] = c.value;
        if (c.header == "Expires") cached.storedAt = 1.9e9;
        EXPECT_EQ(cache_rules::isFresh(cached, cached.storedAt + c.age), c.fresh) << c.header << ": " << c.value;
    }
}

TEST(URLCacheStore, StaysWithinItsCapacityDroppingTheLeastRecentlyUsed) {
    test::TemporaryDirectory folder;
    URLCache cache(folder.path() / "cache.sqlite", 10000);
    HTTPURLResponse ok;
    ok.statusCode = 200;
    ok.allHeaderFields["Cache-Control"] = "max-age=60";
    auto request = [](int i) {
        URLRequest r;
        r.url = "http://127.0.0.1/" + std::to_string(i);
        return r;
    };
    for (int i = 0; i < 10; ++i) {
        cache.storeCachedResponse({ok, std::vector<std::uint8_t>(2000, 1), 0}, request(i));
        if (i >= 1) cache.cachedResponseForRequest(request(0));  // keep the first one in use
    }
    EXPECT_LE(cache.currentDiskUsage(), 10000);
    EXPECT_TRUE(cache.cachedResponseForRequest(request(0)));
    EXPECT_TRUE(cache.cachedResponseForRequest(request(9)));
    EXPECT_FALSE(cache.cachedResponseForRequest(request(2)));
}

}  // namespace
}  // namespace mugzap
