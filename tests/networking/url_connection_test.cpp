/*
 * Drives URLConnection and sendSynchronousRequest against local HTTP servers, servers that reply
 * with fixed raw bytes, and files. It checks the order of delegate calls, the body delivered and
 * the error reported. RecordingDelegate turns each call into an entry in events, keeps the body,
 * response and error, and counts the endings. URLConnectionTest::load starts a connection in the
 * fixture and pumps the shared main queue until an ending. URLLoadingSafetyTest sends each request
 * both asynchronously and through the blocking call, so the redirect, credential, size, time and
 * header rules are checked on both paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_loading.h"
#include "platform/url_loading/redirects.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

using namespace std::chrono_literals;
using test::RawStandInServer;
using test::StandInServer;

// Writes down every call it gets, in order.
class RecordingDelegate : public URLConnectionDelegate {
public:
    std::vector<std::string> events;
    std::vector<std::uint8_t> body;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;
    int ends = 0;
    // When set, decide chooses the request actually sent, for the first send and for each
    // redirect, and returning nullopt refuses it. Without it, the proposed request goes out
    // unchanged.
    std::function<std::optional<URLRequest>(const URLRequest&, const HTTPURLResponse*)> decide;
    // Runs after each piece of data has been recorded, letting a test act on the connection in the
    // middle of the body.
    std::function<void(URLConnection&)> onData;

    std::optional<URLRequest> connectionWillSendRequest(URLConnection&, const URLRequest& request,
                                                        const HTTPURLResponse* redirect) override {
        // A null redirect marks the first send; otherwise the redirect's status code is recorded.
        events.push_back(redirect ? "redirect " + std::to_string(redirect->statusCode) : "send");
        return decide ? decide(request, redirect) : std::optional<URLRequest>(request);
    }
    void connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse& r) override {
        events.push_back("response " + std::to_string(r.statusCode));
        response = r;
    }
    void connectionDidReceiveData(URLConnection& c, std::span<const std::uint8_t> data) override {
        // A run of data calls makes one "data" entry, so the expected sequences do not depend on
        // how the body is split.
        if (events.back() != "data") events.push_back("data");
        body.insert(body.end(), data.begin(), data.end());
        if (onData) onData(c);
    }
    void connectionDidFinishLoading(URLConnection&) override {
        events.push_back("finish");
        ++ends;
    }
    void connectionDidFailWithError(URLConnection&, const Error& e) override {
        events.push_back("fail " + std::to_string(e.code));
        error = e;
        // Both endings raise ends, so a test can check that exactly one ending happened.
        ++ends;
    }
    std::string text() const { return std::string(body.begin(), body.end()); }
};

class URLConnectionTest : public ::testing::Test {
protected:
    // Loads and waits for the end; then waits a little more to catch any late call.
    std::shared_ptr<RecordingDelegate> load(URLRequest request, std::shared_ptr<RecordingDelegate> delegate = nullptr) {
        if (!delegate) delegate = std::make_shared<RecordingDelegate>();
        // Kept in the fixture member, so the connection lives until the next load replaces it or
        // the test ends.
        connection = URLConnection::connectionWithRequest(request, delegate);
        queue.runUntil([&] { return delegate->ends > 0; }, 10);
        queue.runFor(0.05);
        return delegate;
    }
    URLRequest get(const std::string& url, double timeout = 10) {
        URLRequest r;
        r.url = url;
        r.timeoutInterval = timeout;
        // Every request made here bypasses the cache, so each load reaches the server and request
        // counts stay exact.
        r.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
        return r;
    }
    MainQueue& queue = MainQueue::shared();
    std::shared_ptr<URLConnection> connection;
};

TEST_F(URLConnectionTest, RedirectChainCallsTheDelegateInOrder) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/a", [](const auto&, auto& res) { res.set_redirect("/b", 302); });
        s.Get("/b", [](const auto&, auto& res) { res.set_redirect("/c", 301); });
        s.Get("/c", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    });
    auto d = load(get(server.url("/a")));
    // Each redirect is offered to the delegate before it is followed; the response, data and
    // finish come from the last hop only.
    EXPECT_EQ(d->events,
              (std::vector<std::string>{"send", "redirect 302", "redirect 301", "response 200", "data", "finish"}));
    EXPECT_EQ(d->text(), "hello");
    // The response carries the final URL after both redirects.
    EXPECT_EQ(d->response->url, server.url("/c"));
    EXPECT_EQ(d->response->mimeType(), "text/plain");
}

TEST_F(URLConnectionTest, RefusedRedirectEndsSilently) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/a", [](const auto&, auto& res) { res.set_redirect("/b", 302); });
        s.Get("/b", [](const auto&, auto& res) { res.set_content("never", "text/plain"); });
    });
    auto d = std::make_shared<RecordingDelegate>();
    // The first send goes through; every redirect is refused.
    d->decide = [](const URLRequest& r, const HTTPURLResponse* redirect) -> std::optional<URLRequest> {
        if (redirect) return std::nullopt;
        return r;
    };
    connection = URLConnection::connectionWithRequest(get(server.url("/a")), d);
    // No ending is awaited, since a refused redirect ends with neither finish nor fail; the queue
    // simply runs for 0.5.
    queue.runFor(0.5);
    EXPECT_EQ(d->events, (std::vector<std::string>{"send", "redirect 302"}));
    // Only /a was requested, so /b was never fetched.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(URLConnectionTest, PostTurnsIntoGetOnA303ButKeepsItsBodyOn307) {
    StandInServer server([](httplib::Server& s) {
        s.Post("/see-other", [](const auto&, auto& res) { res.set_redirect("/echo", 303); });
        s.Post("/temporary", [](const auto&, auto& res) { res.set_redirect("/echo", 307); });
        s.Get("/echo", [](const auto&, auto& res) { res.set_content("GET", "text/plain"); });
        s.Post("/echo", [](const auto& req, auto& res) { res.set_content("POST " + req.body, "text/plain"); });
    });
    URLRequest post = get(server.url("/see-other"));
    post.httpMethod = "POST";
    post.httpBody = {'x', '=', '1'};
    // A 303 turns the POST into a GET, answered by the GET handler; a 307 repeats the POST with
    // its body x=1.
    EXPECT_EQ(load(post)->text(), "GET");
    post.url = server.url("/temporary");
    EXPECT_EQ(load(post)->text(), "POST x=1");
}

TEST_F(URLConnectionTest, FailuresEndInTheRightErrorExactlyOnce) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/loop", [](const auto&, auto& res) { res.set_redirect("/loop", 302); });
        s.Get("/stall", [](const auto&, auto& res) {
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        s.Get("/nowhere", [](const auto&, auto& res) {
            res.status = 302;
            res.set_header("Location", "http://[::1");
        });
    });
    // Announces 1000 bytes of body but sends only 100.
    RawStandInServer cutShort({{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x')}});
    // Declares gzip, but the 12 bytes are not gzip data.
    RawStandInServer badGzip({{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\nnot gzipped!"}});
    // Replies with a line that is not an HTTP status line.
    RawStandInServer garbage({{"SSH-2.0-OpenSSH\r\n\r\n"}});
    struct Case {
        std::string name;
        URLRequest request;
        int code;
    };
    // The stalled server sleeps 1.5 s against a limit of 0.3. /loop redirects to itself until the
    // redirect limit is reached. /nowhere gives a Location with an unclosed bracket. closedPort
    // supplies a port with nothing listening.
    const Case cases[] = {
        {"redirect loop", get(server.url("/loop")), kURLErrorHTTPTooManyRedirects},
        {"stalled server", get(server.url("/stall"), 0.3), kURLErrorTimedOut},
        {"redirect to a broken URL", get(server.url("/nowhere")), kURLErrorRedirectToNonExistentLocation},
        {"connection dropped mid-body", get(cutShort.url("/")), kURLErrorNetworkConnectionLost},
        {"malformed compressed body", get(badGzip.url("/")), kURLErrorCannotDecodeContentData},
        {"not HTTP", get(garbage.url("/")), kURLErrorBadServerResponse},
        {"nothing listening", get("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/"),
         kURLErrorCannotConnectToHost},
        {"bad URL", get("http://exa mple/%%"), kURLErrorBadURL},
        {"unsupported scheme", get("gopher://127.0.0.1/"), kURLErrorUnsupportedURL},
    };
    for (const Case& c : cases) {
        auto d = load(c.request);
        ASSERT_TRUE(d->error) << c.name << ": " << (d->events.empty() ? "" : d->events.back());
        EXPECT_EQ(d->error->domain, kURLErrorDomain) << c.name;
        EXPECT_EQ(d->error->code, c.code) << c.name << ": " << d->error->description;
        // Exactly one ending per load, counted after load's extra wait.
        EXPECT_EQ(d->ends, 1) << c.name;
    }
}

TEST_F(URLConnectionTest, BodiesLongerThanAnnouncedStopAtTheAnnouncedLength) {
    // Content-Length says 10 while 100000 bytes follow; the load still finishes normally, with
    // only the first 10 bytes delivered.
    RawStandInServer tooLong({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + std::string(100000, 'y')}});
    auto d = load(get(tooLong.url("/")));
    EXPECT_EQ(d->events.back(), "finish");
    EXPECT_EQ(d->body.size(), 10u);
}

TEST_F(URLConnectionTest, CompressedAndChunkedBodiesArriveDecoded) {
    const std::string text(20000, 'z');
    StandInServer server([&](httplib::Server& s) {
        s.Get("/gzip", [&](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            // A type the server would not compress again by itself.
            res.set_content(test::gzipped(text), "application/octet-stream");
        });
        s.Get("/chunked", [&](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [&](std::size_t offset, httplib::DataSink& sink) {
                // Each call writes 4000 bytes, and offset grows by what was written, so 20000
                // bytes take five writes and the sixth call ends the body.
                if (offset < text.size()) sink.write(text.data() + offset, 4000);
                else sink.done();
                return true;
            });
        });
    });
    auto gz = load(get(server.url("/gzip")));
    EXPECT_EQ(gz->text(), text);
    // The body arrives decoded, yet the Content-Encoding header stays in the response and is found
    // by its lowercase name.
    EXPECT_EQ(gz->response->valueForHTTPHeaderField("content-encoding"), "gzip");
    auto chunked = load(get(server.url("/chunked")));
    EXPECT_EQ(chunked->text(), text);
    // A chunked reply announces no length, which is reported as -1.
    EXPECT_EQ(chunked->response->expectedContentLength(), -1);
}

TEST_F(URLConnectionTest, CancelInTheMiddleStopsEveryCall) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/slow", [](const auto&, auto& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 // 50 pieces of 1000 bytes, 20 ms apart, would take
                                                 // about a second, longer than the 0.6 the test
                                                 // waits.
                                                 if (offset >= 50000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::this_thread::sleep_for(20ms);
                                                 const std::string piece(1000, 'p');
                                                 sink.write(piece.data(), piece.size());
                                                 return true;
                                             });
        });
    });
    auto d = std::make_shared<RecordingDelegate>();
    // Cancels from inside the first data call.
    d->onData = [](URLConnection& c) { c.cancel(); };
    connection = URLConnection::connectionWithRequest(get(server.url("/slow")), d);
    queue.runFor(0.6);
    EXPECT_EQ(d->events, (std::vector<std::string>{"send", "response 200", "data"}));
    // No finish or fail follows the cancel.
    EXPECT_EQ(d->ends, 0);
    EXPECT_EQ(d.use_count(), 1);  // the connection let go of its delegate
}

TEST_F(URLConnectionTest, CallbacksMayStartWaitForAndCancelOtherLoads) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/outer",
              [](const auto&, auto& res) { res.set_content(std::string(200000, 'o'), "application/octet-stream"); });
        s.Get("/inner", [](const auto&, auto& res) { res.set_content("inner", "text/plain"); });
    });
    // The outer load's response waits, on a nested turn of the main queue, for a load it starts,
    // then cancels its own connection; the rest of its body is never reported.
    auto inner = std::make_shared<RecordingDelegate>();
    std::shared_ptr<URLConnection> innerConnection;
    // Records like RecordingDelegate and then runs onResponse from within the response call.
    class Outer : public RecordingDelegate {
    public:
        std::function<void(URLConnection&)> onResponse;
        void connectionDidReceiveResponse(URLConnection& c, const HTTPURLResponse& r) override {
            RecordingDelegate::connectionDidReceiveResponse(c, r);
            onResponse(c);
        }
    };
    auto outer = std::make_shared<Outer>();
    outer->onResponse = [&](URLConnection& c) {
        innerConnection = URLConnection::connectionWithRequest(get(server.url("/inner")), inner);
        EXPECT_TRUE(queue.runUntil([&] { return inner->ends > 0; }, 10));
        c.cancel();
    };
    connection = URLConnection::connectionWithRequest(get(server.url("/outer")), outer);
    // Only the inner ending is awaited, since the cancelled outer load never ends; the extra 0.2
    // would catch any outer data still arriving.
    queue.runUntil([&] { return inner->ends > 0; }, 10);
    queue.runFor(0.2);
    EXPECT_EQ(inner->events, (std::vector<std::string>{"send", "response 200", "data", "finish"}));
    EXPECT_EQ(inner->text(), "inner");
    // Most of the 200000 bytes of /outer were still to come, yet no data call follows the
    // response.
    EXPECT_EQ(outer->events, (std::vector<std::string>{"send", "response 200"}));
}

TEST_F(URLConnectionTest, ManyLoadsAtOnceEachEndOnceWithTheirOwnBody) {
    StandInServer server([](httplib::Server& s) {
        s.Get(R"(/n/(\d+))", [](const auto& req, auto& res) {
            const std::size_t n = std::stoul(req.matches[1].str());
            // /n/i returns i × 30000 copies of the letter i places after 'a', so every body
            // differs in length and content, and /n/0 is empty.
            res.set_content(std::string(n * 30000, static_cast<char>('a' + n)), "application/octet-stream");
        });
    });
    // No more than the stand-in server's listen backlog: further connections would wait for a SYN retry.
    constexpr std::size_t kLoads = 5;
    std::vector<std::shared_ptr<RecordingDelegate>> delegates;
    std::vector<std::shared_ptr<URLConnection>> connections;
    for (std::size_t i = 0; i < kLoads; ++i) {
        delegates.push_back(std::make_shared<RecordingDelegate>());
        connections.push_back(
            URLConnection::connectionWithRequest(get(server.url("/n/" + std::to_string(i))), delegates.back()));
    }
    // True once every delegate has ended at least once.
    const auto allEnded = [&] {
        return std::all_of(delegates.begin(), delegates.end(), [](const auto& d) { return d->ends > 0; });
    };
    queue.runUntil(allEnded, 10);
    queue.runFor(0.05);
    for (std::size_t i = 0; i < kLoads; ++i) {
        // Checked after an extra wait, so a second ending would show here.
        EXPECT_EQ(delegates[i]->ends, 1) << i;
        EXPECT_EQ(delegates[i]->events.back(), "finish") << i;
        EXPECT_EQ(delegates[i]->text(), std::string(i * 30000, static_cast<char>('a' + i))) << i;
    }
}

TEST_F(URLConnectionTest, FileUrls) {
    test::TemporaryDirectory folder;
    // The temporary ofstream is closed at the end of the statement, so the text is on disk before
    // the load.
    std::ofstream(folder.path() / "note.txt") << "from disk";
    auto found = load(get("file://" + (folder.path() / "note.txt").string()));
    EXPECT_EQ(found->text(), "from disk");
    EXPECT_EQ(found->response->statusCode, 200);
    // A missing path and a directory each have their own error code.
    EXPECT_EQ(load(get("file://" + (folder.path() / "missing").string()))->error->code, kURLErrorFileDoesNotExist);
    EXPECT_EQ(load(get("file://" + folder.path().string()))->error->code, kURLErrorFileIsDirectory);
    // A device never ends: it is refused rather than read into memory.
    EXPECT_EQ(load(get("file:///dev/zero"))->error->code, kURLErrorNoPermissionsToReadFile);
}

TEST_F(URLConnectionTest, BlockingSendFollowsRedirectsAndReportsErrors) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/a", [](const auto&, auto& res) { res.set_redirect("/b", 302); });
        s.Get("/b",
              [](const auto& req, auto& res) { res.set_content("b " + req.get_header_value("X-Test"), "text/plain"); });
    });
    URLRequest request = get(server.url("/a"));
    // The value comes first and the name second; the header set for /a must still be sent to /b
    // after the redirect.
    request.setValueForHTTPHeaderField("yes", "X-Test");
    auto answer = sendSynchronousRequest(request);
    ASSERT_TRUE(answer.ok()) << answer.error().description;
    EXPECT_EQ(std::string(answer.value().data.begin(), answer.value().data.end()), "b yes");
    EXPECT_EQ(answer.value().response.statusCode, 200);
    auto refused = sendSynchronousRequest(get("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, kURLErrorCannotConnectToHost);
}

// Both ways of loading, with what each reports: the body, or the error.
struct Answer {
    std::string body;
    std::optional<Error> error;
};

class URLLoadingSafetyTest : public URLConnectionTest {
protected:
    // Runs the same request twice, first through load and the main queue, then through the
    // blocking call. Each result becomes an Answer labelled with its way, so one loop body checks
    // both.
    std::vector<std::pair<std::string, Answer>> bothWays(const URLRequest& request) {
        auto d = load(request);
        auto blocking = sendSynchronousRequest(request);
        Answer blockingAnswer;
        if (blocking.ok()) blockingAnswer.body.assign(blocking.value().data.begin(), blocking.value().data.end());
        else blockingAnswer.error = blocking.error();
        return {{"asynchronous", Answer{d->text(), d->error}}, {"blocking", blockingAnswer}};
    }
};

TEST_F(URLLoadingSafetyTest, RedirectsLeadOnlyToHttpAndHttps) {
    test::TemporaryDirectory folder;
    const auto secret = folder.path() / "secret.txt";
    std::ofstream(secret) << "local secret";
    StandInServer server([&](httplib::Server& s) {
        // The redirect points at a real local file; both ways must refuse, and neither may return
        // the file's text.
        s.Get("/to-file", [&](const auto&, auto& res) { res.set_redirect("file://" + secret.string(), 302); });
    });
    for (const auto& [way, answer] : bothWays(get(server.url("/to-file")))) {
        ASSERT_TRUE(answer.error) << way << " read " << answer.body;
        EXPECT_EQ(answer.error->code, kURLErrorRedirectToNonExistentLocation) << way;
    }

    URLRequest secure;
    secure.url = "https://example.com/a";
    struct Case {
        std::string location;
        bool followed;
    };
    // From an https page, https locations are followed on any host or port. A downgrade to http,
    // file in either letter case, and other schemes are refused.
    for (const Case& c : {Case{"https://example.com/b", true}, Case{"https://other.example:8443/", true},
                          Case{"http://example.com/b", false}, Case{"file:///etc/hostname", false},
                          Case{"FILE:///etc/hostname", false}, Case{"ftp://example.com/", false}}) {
        EXPECT_EQ(!url_loading::refusedRedirect(secure, c.location), c.followed) << c.location;
    }
    URLRequest plain;
    plain.url = "http://example.com/a";
    // From an http page, both http and https locations are allowed.
    EXPECT_FALSE(url_loading::refusedRedirect(plain, "https://example.com/b"));
    EXPECT_FALSE(url_loading::refusedRedirect(plain, "http://example.com/b"));
}

TEST_F(URLLoadingSafetyTest, CredentialsStayWithTheOriginTheyWereGivenTo) {
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Authorization") + "|" + req.get_header_value("Cookie") + "|" +
                            req.get_header_value("Proxy-Authorization") + "|" + req.get_header_value("X-Other"),
                        "text/plain");
    };
    // A second server on its own port, reached through /away.
    StandInServer other([&](httplib::Server& s) { s.Get("/echo", echo); });
    StandInServer server([&](httplib::Server& s) {
        s.Get("/echo", echo);
        s.Get("/same", [](const auto&, auto& res) { res.set_redirect("/echo", 302); });
        s.Get("/away", [&](const auto&, auto& res) { res.set_redirect(other.url("/echo"), 302); });
    });
    // Each request carries three credential headers and one ordinary header, echoed back in that
    // order and separated by |.
    auto withCredentials = [&](const std::string& path) {
        URLRequest r = get(server.url(path));
        r.setValueForHTTPHeaderField("Bearer token", "Authorization");
        r.setValueForHTTPHeaderField("session=1", "Cookie");
        r.setValueForHTTPHeaderField("Basic cHJveHk=", "Proxy-Authorization");
        r.setValueForHTTPHeaderField("kept", "X-Other");
        return r;
    };
    // A redirect within the same server keeps all four values. A redirect to the other server
    // keeps only X-Other.
    for (const auto& [way, answer] : bothWays(withCredentials("/same")))
        EXPECT_EQ(answer.body, "Bearer token|session=1|Basic cHJveHk=|kept") << way;
    // Another port is another origin.
    for (const auto& [way, answer] : bothWays(withCredentials("/away"))) EXPECT_EQ(answer.body, "|||kept") << way;
}

TEST_F(URLLoadingSafetyTest, BodiesAndExchangesHaveTheirLimits) {
    // kLimit is 1 MiB. /huge sends 8 MiB of zeros as they are, and /bomb sends the same zeros
    // compressed, so only the decoded size passes the limit.
    constexpr std::size_t kLimit = 1 << 20;
    const std::string zeros(8 * kLimit, '\0');
    const std::string bomb = test::gzipped(zeros);
    StandInServer server([&](httplib::Server& s) {
        s.Get("/huge", [&](const auto&, auto& res) {
            res.set_content_provider(zeros.size(), "application/octet-stream",
                                     [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // Hands out at most 64 KiB per call; each later call
                                         // starts from the offset already written.
                                         return sink.write(zeros.data() + offset, std::min<std::size_t>(length, 65536));
                                     });
        });
        s.Get("/bomb", [&](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/octet-stream");
        });
        s.Get("/trickle", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                std::this_thread::sleep_for(100ms);
                // Sends one byte per call, 100 ms apart, and stops after 40 bytes or once the
                // client has gone, so the whole would take about 4 s.
                if (offset >= 40 || !sink.is_writable()) return false;
                return sink.write("x", 1);
            });
        });
    });
    // The compressed body alone must stay well under the limit for the /bomb case to test
    // decoding.
    ASSERT_LT(bomb.size(), kLimit / 10);
    for (const char* path : {"/huge", "/bomb"}) {
        URLRequest request = get(server.url(path));
        request.maximumBodyLength = kLimit;
        for (const auto& [way, answer] : bothWays(request)) {
            ASSERT_TRUE(answer.error) << path << " " << way;
            EXPECT_EQ(answer.error->code, kURLErrorDataLengthExceedsMaximum) << path << " " << way;
        }
    }
    // Each byte comes well within the stall time-out; the whole takes longer than allowed.
    URLRequest trickle = get(server.url("/trickle"), 2);
    // The 2 given to get limits each stall. resourceTimeoutInterval limits the whole load to 0.5,
    // reached after about five bytes.
    trickle.resourceTimeoutInterval = 0.5;
    for (const auto& [way, answer] : bothWays(trickle)) {
        ASSERT_TRUE(answer.error) << way;
        EXPECT_EQ(answer.error->code, kURLErrorTimedOut) << way;
    }
}

TEST_F(URLLoadingSafetyTest, HeadersCannotStartLinesOfTheirOwn) {
    StandInServer server([](httplib::Server& s) {
        s.Get("/",
              [](const auto& req, auto& res) { res.set_content(req.get_header_value("X-Injected"), "text/plain"); });
    });
    // A CR LF or a bare LF in the value, or a line break in the name, would each put X-Injected on
    // a header line of its own.
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"X-Test", "a\r\nX-Injected: yes"},
                                      {"X-Test", "a\nX-Injected: yes"},
                                      {"X-Test\r\nX-Injected", "yes"}}) {
        URLRequest request = get(server.url("/"));
        request.setValueForHTTPHeaderField(value, name);
        for (const auto& [way, answer] : bothWays(request)) {
            ASSERT_TRUE(answer.error) << way << " sent " << answer.body;
            EXPECT_EQ(answer.error->code, kURLErrorBadURL) << way;
        }
    }
    // Across all three cases and both ways, no request reached the server.
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
}  // namespace mugzap
