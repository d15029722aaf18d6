/*
 * Checks the response cache at three levels: whole loads through URLConnection against a local
 * test server, whose request count shows which loads reached the network; the cache_rules
 * functions that decide whether a response may be kept and whether it is still fresh; and separate
 * URLCache objects opened on files in a temporary directory. CollectingDelegate keeps one load's
 * body and status and sets done on either ending, and URLCacheTest::load pumps the main queue
 * until that flag is set. The shared cache is emptied before each fixture test, so an answer kept
 * by one test cannot be served in another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/main_queue.h"
#include "platform/storage/sqlite_database.h"
#include "platform/url_loading/url_loading.h"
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
    void connectionDidReceiveData(URLConnection&, std::span<const std::uint8_t> d) override {
        body.append(d.begin(), d.end());
    }
    void connectionDidFinishLoading(URLConnection&) override { done = true; }
    // A failure also sets done, so a waiting load returns either way; body and status then hold
    // whatever arrived before the error.
    void connectionDidFailWithError(URLConnection&, const Error&) override { done = true; }
};

class URLCacheTest : public ::testing::Test {
protected:
    void SetUp() override { URLCache::sharedURLCache().removeAllCachedResponses(); }

    // Only the URL is set, so every other field, the cache policy included, keeps its default and
    // the shared cache takes part.
    std::shared_ptr<CollectingDelegate> load(const std::string& url) {
        URLRequest request;
        request.url = url;
        return load(request);
    }
    std::shared_ptr<CollectingDelegate> load(const URLRequest& request) {
        auto d = std::make_shared<CollectingDelegate>();
        // The connection c lives only until this function returns. The load runs while runUntil
        // pumps the queue, and d is returned even if the time limit of 10 passes first.
        auto c = URLConnection::connectionWithRequest(request, d);
        MainQueue::shared().runUntil([&] { return d->done; }, 10);
        return d;
    }
};

TEST_F(URLCacheTest, FreshAnswersComeFromDiskAndStaleOnesAreRevalidated) {
    // version is captured by reference, so the body text shows whether a later answer came from
    // the server or from the cache.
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
    // Within max-age=60 the second load is served from disk: the body still says 1, and the server
    // saw one request.
    EXPECT_EQ(load(server.url("/fresh"))->body, "fresh 1");
    EXPECT_EQ(server.requestCount(), 1);

    EXPECT_EQ(load(server.url("/tagged"))->body, "tagged body");
    auto again = load(server.url("/tagged"));
    EXPECT_EQ(again->body, "tagged body");  // the server said 304: the kept answer is shown
    EXPECT_EQ(again->status, 200);
    // Three requests so far, one for /fresh and two for /tagged: an answer carrying only an ETag
    // is asked about again on each load instead of being served outright.
    EXPECT_EQ(server.requestCount(), 3);

    load(server.url("/private"));
    load(server.url("/private"));
    // A no-store answer is never kept, so both loads reach the server: 3 + 2 = 5.
    EXPECT_EQ(server.requestCount(), 5);
}

TEST(URLCacheRules, WhatMayBeKeptAndForHowLong) {
    URLRequest get;
    get.url = "http://127.0.0.1/x";
    HTTPURLResponse ok;
    ok.statusCode = 200;
    EXPECT_FALSE(cache_rules::mayStore(get, ok));  // nothing would ever let it be served
    ok.allHeaderFields["ETag"] = "\"1\"";
    // An ETag alone makes the response storable, since it can be revalidated.
    EXPECT_TRUE(cache_rules::mayStore(get, ok));
    URLRequest post = get;
    post.httpMethod = "POST";
    // Only the method differs from the storable GET above.
    EXPECT_FALSE(cache_rules::mayStore(post, ok));
    HTTPURLResponse notFound = ok;
    notFound.statusCode = 404;
    EXPECT_FALSE(cache_rules::mayStore(get, notFound));
    HTTPURLResponse varies = ok;
    varies.allHeaderFields["Vary"] = "Cookie";
    // A Vary header makes the response unstorable, even with an ETag.
    EXPECT_FALSE(cache_rules::mayStore(get, varies));

    struct Case {
        std::string header, value;
        double age;
        bool fresh;
    };
    // Each case adds one header to a 200 carrying an ETag and asks whether it is fresh age seconds
    // after storing. max-age=60 is fresh at 59 and stale at 61, no-cache is stale even at 1, and
    // Last-Modified alone is stale.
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
        // Expires gives an absolute time, so storedAt moves from 1000 to 1.9e9 so that storedAt +
        // 10 falls before the header's time.
        if (c.header == "Expires") cached.storedAt = 1.9e9;
        EXPECT_EQ(cache_rules::isFresh(cached, cached.storedAt + c.age), c.fresh) << c.header << ": " << c.value;
    }
}

TEST(URLCacheStore, StaysWithinItsCapacityDroppingTheLeastRecentlyUsed) {
    test::TemporaryDirectory folder;
    // The capacity of 10000 is compared with currentDiskUsage below. Ten bodies of 2000 bytes
    // cannot all fit, so entries must be dropped as they are stored.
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
    // Entry 0, read after every store, outlives entries stored after it, and 9, the newest, stays.
    // Entry 2 was never read again, so it is among those dropped.
    EXPECT_TRUE(cache.cachedResponseForRequest(request(0)));
    EXPECT_TRUE(cache.cachedResponseForRequest(request(9)));
    EXPECT_FALSE(cache.cachedResponseForRequest(request(2)));
}

TEST_F(URLCacheTest, OneUsersAnswersAreNeverServedToAnother) {
    test::StandInServer server([&](httplib::Server& s) {
        // The body echoes the Authorization and Cookie received, so an answer served from the
        // cache to the wrong user would show the other user's value.
        s.Get("/me", [&](const auto& req, auto& res) {
            res.set_header("Cache-Control", "max-age=60");
            res.set_content("me: " + req.get_header_value("Authorization") + req.get_header_value("Cookie"),
                            "text/plain");
        });
    });
    struct Case {
        std::string header, first, second;
    };
    // For each header, two loads of the same URL with different values must each get their own
    // answer, though the response allows 60 seconds of caching.
    for (const Case& c : {Case{"Authorization", "Bearer alice", "Bearer bob"}, Case{"Cookie", "u=alice", "u=bob"}}) {
        for (const std::string& who : {c.first, c.second}) {
            URLRequest request;
            request.url = server.url("/me");
            request.setValueForHTTPHeaderField(who, c.header);
            EXPECT_EQ(load(request)->body, "me: " + who) << c.header;
        }
    }
    // A load with neither header must not get either earlier answer; its body shows both as empty.
    EXPECT_EQ(load(server.url("/me"))->body, "me: ");
}

TEST(URLCacheStore, KeepsNoCookiesAndNothingOthersMayRead) {
    test::TemporaryDirectory folder;
    const auto file = folder.path() / "caches" / "responses.sqlite";
    URLCache cache(file, 100000);
    URLRequest request;
    request.url = "http://127.0.0.1/thumbnail?access_token=secret";
    HTTPURLResponse ok;
    ok.statusCode = 200;
    ok.allHeaderFields["Cache-Control"] = "max-age=60";
    // Set-Cookie must be dropped before the response is kept, while other headers such as
    // Cache-Control stay.
    ok.allHeaderFields["Set-Cookie"] = "session=alice";
    cache.storeCachedResponse({ok, {1, 2, 3}, 0}, request);
    auto kept = cache.cachedResponseForRequest(request);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->response.valueForHTTPHeaderField("Set-Cookie"), "");
    EXPECT_EQ(kept->response.valueForHTTPHeaderField("Cache-Control"), "max-age=60");
    auto modeOf = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    // The cache creates the missing caches directory for its owner only. The database and its
    // write-ahead log, where present, must be readable and writable by the owner alone.
    EXPECT_EQ(modeOf(file.parent_path()), std::filesystem::perms::owner_all);
    for (const char* suffix : {"", "-wal"}) {
        auto path = file.string() + suffix;
        if (std::filesystem::exists(path)) {
            EXPECT_EQ(modeOf(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << path;
        }
    }

    HTTPURLResponse noStore = ok;
    // Storing the same request again as no-store, or as private, must leave nothing to serve, not
    // even the entry kept before.
    for (const char* control : {"no-store", "private, max-age=60"}) {
        noStore.allHeaderFields["Cache-Control"] = control;
        cache.storeCachedResponse({noStore, {1}, 0}, request);
        EXPECT_FALSE(cache.cachedResponseForRequest(request)) << control;
    }
}

TEST(URLCacheStore, DamagedEntriesAndFilesAreDroppedNotTrusted) {
    test::TemporaryDirectory folder;
    const auto file = folder.path() / "cache.sqlite";
    auto request = [](const std::string& path) {
        URLRequest r;
        r.url = "http://127.0.0.1/" + path;
        return r;
    };
    HTTPURLResponse ok;
    ok.statusCode = 200;
    ok.allHeaderFields["Cache-Control"] = "max-age=60";
    // Each head is JSON that must be refused: a status of the wrong type or out of range, a header
    // value that is not a string, a url that is not a string, headers that are not an object, a
    // top that is not an object, and text cut short.
    const std::string heads[] = {
        R"({"url":"u","status":"200","headers":{}})",
        R"({"url":"u","status":200,"headers":{"A":1}})",
        R"({"url":7,"status":200,"headers":{}})",
        R"({"url":"u","status":200,"headers":[]})",
        R"({"url":"u","status":1e99,"headers":{}})",
        R"(["not", "an", "object"])",
        "{\"url\":",
    };
    {
        // A cache first stores one valid entry per head, under the URLs 0 to 6. The braces close
        // it before the file is edited.
        URLCache cache(file, 100000);
        for (std::size_t i = 0; i < std::size(heads); ++i)
            cache.storeCachedResponse({ok, {1}, 0}, request(std::to_string(i)));
    }
    {
        // The file is then opened directly, and each entry's response column is overwritten with
        // one damaged head, matched by URL.
        auto db = SqliteDatabase::open(file, "", "test").value();
        for (std::size_t i = 0; i < std::size(heads); ++i)
            db->prepare("UPDATE responses SET response = ? WHERE url = ?")
                .value()
                .bind(1, heads[i])
                .bind(2, request(std::to_string(i)).url)
                .step();
    }
    {
        // A fresh cache over the edited file serves no entry. A usage of 0 shows that the damaged
        // entries were removed, not just skipped.
        URLCache cache(file, 100000);
        for (std::size_t i = 0; i < std::size(heads); ++i)
            EXPECT_FALSE(cache.cachedResponseForRequest(request(std::to_string(i)))) << heads[i];
        EXPECT_EQ(cache.currentDiskUsage(), 0);
    }
    // A file that is no database at all is started again.
    std::filesystem::remove(file.string() + "-wal");
    // The write-ahead and shared-memory files go first, so nothing of the old database is left
    // beside the file.
    std::filesystem::remove(file.string() + "-shm");
    // 4096 bytes of 'x' replace the file; the cache must still open it and then store and read a
    // new entry.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    URLCache cache(file, 100000);
    cache.storeCachedResponse({ok, {1}, 0}, request("again"));
    EXPECT_TRUE(cache.cachedResponseForRequest(request("again")));
}

}  // namespace
}  // namespace mugzap
