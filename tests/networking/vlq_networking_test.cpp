/*
 * Tests VLQNetworkingRequest's query, body and multipart building directly, then drives
 * VLQNetworking end to end against a local test::StandInServer. A request is built with
 * requestWithURL, and prepare fills in its url, headers and httpBody. fetchRequest queues it, and
 * its completion, progress and activity-count callbacks only run while the test pumps the shared
 * MainQueue with runUntil or runFor. Every networked test must therefore pump the queue before it
 * checks what its handlers recorded. Callbacks capture test locals by reference, and each test
 * waits for them to finish before returning.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_error.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_networking_operation.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

using namespace std::chrono_literals;

// Copies body bytes into a std::string one byte per char, with no decoding, so bodies can be
// compared as text.
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(VLQNetworkingRequest, QueryStringsJoinTheUrlsOwnQuery) {
    struct Case {
        std::string url;
        std::string expected;
    };
    // A URL that already has a query gets the new pairs after '&'; one without a query gets '?'
    // before them.
    const Case cases[] = {{"http://127.0.0.1/x?appid=7", "http://127.0.0.1/x?appid=7&a=1"},
                          {"http://127.0.0.1/x", "http://127.0.0.1/x?a=1"}};
    for (const Case& c : cases) {
        auto request = VLQNetworkingRequest::requestWithURL(c.url, nlohmann::json{{"a", 1}});
        request->prepare(std::nullopt);
        EXPECT_EQ(request->url, c.expected);
    }
    // With no parameters, prepare adds neither '?' nor '&'.
    auto empty = VLQNetworkingRequest::requestWithURL("http://127.0.0.1/x");
    empty->prepare(std::nullopt);
    EXPECT_EQ(empty->url, "http://127.0.0.1/x");
}

TEST(VLQNetworkingRequest, EscapingKeepsEveryValueWhole) {
    auto request = VLQNetworkingRequest::requestWithURL("http://127.0.0.1/x");
    request->addParameter(VLQNetworkingParameter::parameterWithValue("a&b=c d\"é+/?:@", "q"));
    // Characters that would split a pair or change its meaning (&, =, space, quote, +) and
    // non-ASCII bytes are percent-escaped, the latter as their UTF-8 bytes (é becomes %C3%A9),
    // while /, ?, : and @ stay literal.
    EXPECT_EQ(request->queryString(), "q=a%26b%3Dc%20d%22%C3%A9%2B/?:@");
    EXPECT_EQ(VLQNetworking::formatParameters({{"k", "1&2=3+4"}}), "k=1%262%3D3%2B4");
    // An array value repeats its key with [] once per element, in element order.
    EXPECT_EQ(VLQNetworking::formatParameters({{"ids", {"first", "second"}}}), "ids[]=first&ids[]=second");
    EXPECT_EQ(VLQNetworking::createURL("http://127.0.0.1/x", {{"n", 5}}), "http://127.0.0.1/x?n=5");
    // An empty object gives back the bare URL, without a trailing '?'.
    EXPECT_EQ(VLQNetworking::createURL("http://127.0.0.1/x", nlohmann::json::object()), "http://127.0.0.1/x");
    // A collection goes as JSON; a second parameter with the same key replaces the first.
    request->addParameter(VLQNetworkingParameter::parameterWithDictionary({{"k", 1}}, "q"));
    EXPECT_EQ(request->queryString(), "q=%7B%22k%22:1%7D");
}

TEST(VLQNetworkingRequest, BodiesByContentType) {
    // A POST with parameters and no content type set gets a form-encoded body.
    auto form = VLQNetworkingRequest::requestWithURL("http://127.0.0.1/x", "POST", {{"a", "1"}, {"b", "x y"}});
    form->prepare(std::nullopt);
    EXPECT_EQ(form->valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(text(form->httpBody), "a=1&b=x%20y");
    // 11 is the byte length of "a=1&b=x%20y": 3 + 1 + 7.
    EXPECT_EQ(form->valueForHTTPHeaderField("Content-Length"), "11");

    auto json = VLQNetworkingRequest::requestWithURL("http://127.0.0.1/x", "POST", {{"a", "1"}, {"n", 2}, {"t", true}});
    json->setContentType("application/json");  // after the parameters
    json->prepare(std::nullopt);
    // Parsed before comparing, so key order and whitespace in the body do not matter; what matters
    // is that the number and bool keep their JSON types.
    EXPECT_EQ(nlohmann::json::parse(text(json->httpBody)), (nlohmann::json{{"a", "1"}, {"n", 2}, {"t", true}}));
}

TEST(VLQNetworkingRequest, MultipartFraming) {
    test::TemporaryDirectory folder;
    std::ofstream(folder.path() / "face.jpg", std::ios::binary) << "JPEGDATA";
    auto request = VLQNetworkingRequest::requestWithURL("http://127.0.0.1/upload");
    // Adding a file parameter alone is enough for prepare to switch the method to POST and the
    // body to multipart.
    request->addParameter(VLQNetworkingParameter::parameterWithPath(folder.path() / "face.jpg", "file"));
    request->prepare(std::nullopt);
    EXPECT_EQ(request->httpMethod, "POST");
    // The boundary is the fixed constant, so the framing can be predicted exactly.
    const std::string boundary = kVLQMultipartBoundary;
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + boundary);
    const std::string body = text(request->httpBody);
    // The body opens with CRLF before the first delimiter and closes with the final "--" delimiter
    // followed by CRLF.
    EXPECT_TRUE(body.starts_with("\r\n--" + boundary + "\r\n"));
    EXPECT_TRUE(body.ends_with("\r\n--" + boundary + "--\r\n"));
    // The part carries the file's base name and a generic octet-stream type whatever the file's
    // extension.
    EXPECT_NE(body.find("filename=\"face.jpg\"\r\nContent-Type: application/octet-stream\r\n\r\nJPEGDATA"),
              std::string::npos);
    // A file that cannot be read contributes nothing.
    auto missing = VLQNetworkingParameter::parameterWithPath(folder.path() / "none.jpg", "file");
    EXPECT_FALSE(missing->multipartValue());
}

// queue is the process-wide MainQueue; networking is built fresh for each test, so header, limit
// and observer settings do not carry over.
class VLQNetworkingTest : public ::testing::Test {
protected:
    MainQueue& queue = MainQueue::shared();
    VLQNetworking networking;
};

TEST_F(VLQNetworkingTest, RequestsRunOneAtATimeWithHandlersOnTheMainThread) {
    std::mutex mutex;
    std::vector<std::string> serverLog;
    // Server handlers run on server threads, so serverLog is only touched under the mutex.
    test::StandInServer server([&](httplib::Server& s) {
        s.Get("/slow", [&](const httplib::Request& req, auto& res) {
            {
                std::lock_guard lock(mutex);
                serverLog.push_back("begin " + req.get_param_value("n"));
            }
            // The pause is long enough that two requests running in parallel would interleave
            // their begin and end entries.
            std::this_thread::sleep_for(100ms);
            {
                std::lock_guard lock(mutex);
                serverLog.push_back("end " + req.get_param_value("n"));
            }
            res.set_content(R"({"n": )" + req.get_param_value("n") + "}", "application/json");
        });
        s.Post("/upload", [&](const httplib::Request& req, auto& res) {
            const auto& file = req.get_file_value("file");
            res.set_content(file.filename + ":" + file.content + ":" + req.get_header_value("X-Shared"), "text/plain");
        });
    });
    // A header set on networking is expected on every request; the upload reply echoes it back to
    // prove it.
    networking.addHeaderWithKey("X-Shared", "on every request");
    std::vector<int> answers;
    int activityPeak = 0;
    // Records only the highest activity count reported, which shows whether requests ever
    // overlapped.
    networking.setActivityCountObserver([&](int n) { activityPeak = std::max(activityPeak, n); });
    for (int n : {1, 2}) {
        // A JSON object passed without a method goes into the query string, where the server reads
        // n.
        networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/slow"), {{"n", n}}),
                                [&](const VLQBody& body, const HTTPURLResponse* response, const Error* error) {
                                    EXPECT_TRUE(queue.isMainThread());
                                    EXPECT_EQ(error, nullptr);
                                    ASSERT_NE(response, nullptr);
                                    // A reply with a JSON content type arrives as the
                                    // nlohmann::json alternative of VLQBody.
                                    answers.push_back(std::get<nlohmann::json>(body)["n"].get<int>());
                                });
    }
    test::TemporaryDirectory folder;
    std::ofstream(folder.path() / "a.txt") << "file bytes";
    auto upload = VLQNetworkingRequest::requestWithURL(server.url("/upload"));
    upload->addParameter(VLQNetworkingParameter::parameterWithPath(folder.path() / "a.txt", "file"));
    std::string uploaded;
    networking.fetchRequest(upload, [&](const VLQBody& body, const HTTPURLResponse*, const Error*) {
        // A text/plain reply arrives as the std::string alternative.
        uploaded = std::get<std::string>(body);
    });
    // The upload is queued last, and requests run in order, so once it has answered, all three
    // have completed.
    ASSERT_TRUE(queue.runUntil([&] { return !uploaded.empty(); }, 10));
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    EXPECT_EQ(serverLog, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
    EXPECT_EQ(uploaded, "a.txt:file bytes:on every request");
    // A peak of 1 means the count never rose above one, even with three requests queued at once.
    EXPECT_EQ(activityPeak, 1);
    EXPECT_EQ(networking.activityCount(), 0);
}

TEST_F(VLQNetworkingTest, ValuesNamesAndFileNamesArriveAsSent) {
    test::StandInServer server([&](httplib::Server& s) {
        s.Get("/query", [](const httplib::Request& req, auto& res) {
            res.set_content(std::to_string(req.params.size()) + " " + req.get_param_value("q"), "text/plain");
        });
        s.Post("/upload", [](const httplib::Request& req, auto& res) {
            std::string names;
            for (const auto& [name, file] : req.files) names += name + "|" + file.filename + "|" + file.content + ";";
            res.set_content(names, "text/plain");
        });
    });
    // Runs one request to completion and returns its body if that is a string, otherwise an empty
    // string.
    auto textOf = [&](std::shared_ptr<VLQNetworkingRequest> request) {
        std::string text;
        bool done = false;
        networking.fetchRequest(std::move(request), [&](const VLQBody& body, const HTTPURLResponse*, const Error*) {
            if (const auto* s = std::get_if<std::string>(&body)) text = *s;
            done = true;
        });
        EXPECT_TRUE(queue.runUntil([&] { return done; }, 10));
        return text;
    };
    // The leading "1" shows the server saw a single parameter, so &, = and + inside the value
    // split nothing.
    EXPECT_EQ(textOf(VLQNetworkingRequest::requestWithURL(server.url("/query"), {{"q", "fish & chips=1+1"}})),
              "1 fish & chips=1+1");

    test::TemporaryDirectory folder;
    const auto file = folder.path() / "say \"hi\".txt";
    std::ofstream(file) << "quoted";
    auto upload = VLQNetworkingRequest::requestWithURL(server.url("/upload"));
    upload->addParameter(VLQNetworkingParameter::parameterWithPath(file, "up\"load"));
    // A name that ends its quote and its line would otherwise add a part of its own.
    upload->addParameter(VLQNetworkingParameter::parameterWithValue("v", "a\"\r\n\r\nforged"));
    const std::string parts = textOf(upload);
    // Quotes in the part name and the file name reach the server percent-escaped rather than
    // ending the quoted header value early.
    EXPECT_NE(parts.find("up%22load|say %22hi%22.txt|quoted;"), std::string::npos) << parts;
    // The second part has an empty file name and content "v", so the CR/LF in its name was escaped
    // and opened no part of its own.
    EXPECT_NE(parts.find("a%22%0D%0A%0D%0Aforged||v;"), std::string::npos) << parts;
}

TEST_F(VLQNetworkingTest, RepliesLongerThanTheClientAllowsFail) {
    // 300000 bytes lie between the two limits used below.
    const std::string reply(300000, 'r');
    test::StandInServer server([&](httplib::Server& s) {
        s.Get("/reply", [&](const auto&, auto& res) { res.set_content(reply, "text/plain"); });
    });
    auto fetch = [&] {
        std::optional<Error> error;
        bool done = false;
        networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/reply")),
                                [&](const VLQBody&, const HTTPURLResponse*, const Error* e) {
                                    if (e) error = *e;
                                    done = true;
                                });
        EXPECT_TRUE(queue.runUntil([&] { return done; }, 10));
        return error;
    };
    // The default limit is 32 MiB, so the first fetch succeeds; lowering it to 100000 makes the
    // same reply fail with kURLErrorDataLengthExceedsMaximum.
    EXPECT_EQ(networking.maximumResponseLength(), 32u * 1024 * 1024);
    EXPECT_FALSE(fetch());
    networking.setMaximumResponseLength(100000);
    auto error = fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kURLErrorDataLengthExceedsMaximum);
}

TEST_F(VLQNetworkingTest, ProgressIsUnknownForCompressedAnswers) {
    const std::string content(30000, 'c');
    test::StandInServer server([&](httplib::Server& s) {
        // Served as octet-stream, so the completion gets the raw byte vector.
        s.Get("/plain", [&](const auto&, auto& res) { res.set_content(content, "application/octet-stream"); });
        s.Get("/gzip", [&](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(test::gzipped(content), "application/octet-stream");
        });
    });
    // The same 30000 bytes are served plainly and gzip-encoded, to compare the progress reports.
    for (const std::string path : {"/plain", "/gzip"}) {
        std::vector<float> percents;
        std::int64_t lastExpected = 0;
        bool done = false;
        networking.fetchRequest(
            VLQNetworkingRequest::requestWithURL(server.url(path)),
            [&](const VLQBody& body, const HTTPURLResponse*, const Error*) {
                // The gzip reply still reaches the completion decoded, at its full 30000 bytes.
                EXPECT_EQ(std::get<std::vector<std::uint8_t>>(body).size(), content.size());
                done = true;
            },
            [&](float percent, std::int64_t, std::int64_t expected) {
                percents.push_back(percent);
                lastExpected = expected;
            });
        ASSERT_TRUE(queue.runUntil([&] { return done; }, 10));
        ASSERT_FALSE(percents.empty());
        if (path == "/gzip") {
            // With Content-Encoding gzip, every progress report gives -1 for both the percent and
            // the expected length.
            EXPECT_EQ(lastExpected, -1);
            for (float p : percents) EXPECT_EQ(p, -1.0f);
        } else {
            // Without encoding, the expected length equals the body size and the last report
            // reaches 100 percent.
            EXPECT_EQ(lastExpected, 30000);
            EXPECT_FLOAT_EQ(percents.back(), 100.0f);
        }
    }
}

TEST_F(VLQNetworkingTest, ARejectedResponseOrRefusedRedirectEndsWithoutCompletion) {
    test::StandInServer server([](httplib::Server& s) {
        s.Get("/ok", [](const auto&, auto& res) { res.set_content("{}", "application/json"); });
        s.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/ok", 302); });
    });
    int completions = 0;
    auto count = [&](const VLQBody&, const HTTPURLResponse*, const Error*) { ++completions; };
    // In this overload, a response handler that returns true ends the request without calling the
    // completion.
    networking.fetchRequest(
        VLQNetworkingRequest::requestWithURL(server.url("/ok")), [](const HTTPURLResponse&) { return true; }, count,
        nullptr, nullptr);
    // A redirect handler that returns nullopt for a redirect refuses it, and the completion is not
    // called either.
    networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/moved")), count,
                            VLQNetworkingRequest::RedirectHandler(
                                [](const HTTPURLResponse* redirect,
                                   const URLRequest& proposed) -> std::optional<URLRequest> {
                                    if (redirect) return std::nullopt;
                                    return proposed;
                                }));
    bool last = false;
    // Queued last and run in order, so by the time it completes, both earlier requests have ended.
    networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/ok")),
                            [&](const VLQBody& body, const HTTPURLResponse*, const Error*) {
                                last = std::holds_alternative<nlohmann::json>(body);
                            });
    ASSERT_TRUE(queue.runUntil([&] { return last; }, 10));
    EXPECT_EQ(completions, 0);
    // Ending a request without its completion still takes it off the activity count.
    EXPECT_EQ(networking.activityCount(), 0);
}

TEST_F(VLQNetworkingTest, TransportFailuresReachTheCompletionWithoutBody) {
    std::optional<Error> failure;
    bool called = false;
    // closedPort gives a port with nothing listening, so the request fails before any response.
    networking.fetchRequest(VLQNetworkingRequest::requestWithURL(
                                "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/"),
                            [&](const VLQBody& body, const HTTPURLResponse*, const Error* error) {
                                called = true;
                                // On a transport failure, the body is std::monostate and the error
                                // is passed instead.
                                EXPECT_TRUE(std::holds_alternative<std::monostate>(body));
                                if (error) failure = *error;
                            });
    ASSERT_TRUE(queue.runUntil([&] { return called; }, 10));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, -1004);
}

TEST_F(VLQNetworkingTest, CancelAllStopsEverythingAndResetsTheCount) {
    test::StandInServer server([](httplib::Server& s) {
        s.Get("/slow", [](const auto&, auto& res) {
            std::this_thread::sleep_for(300ms);
            res.set_content("late", "text/plain");
        });
    });
    int completions = 0;
    for (int i = 0; i < 3; ++i)
        networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/slow")),
                                [&](const VLQBody&, const HTTPURLResponse*, const Error*) { ++completions; });
    // Lets the first queued request reach the server before cancelling.
    queue.runFor(0.05);
    bool cancelled = false;
    networking.cancelAllRequestsWithCompletionHandler([&] { cancelled = true; });
    // The cancel completion has already run when the call returns, and the count is zero at once.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(networking.activityCount(), 0);
    // 0.6 outlasts the server's 300 ms pause, so a late reply would have had time to reach a
    // completion.
    queue.runFor(0.6);
    EXPECT_EQ(completions, 0);
}

TEST_F(VLQNetworkingTest, MemoryWarningCancelsRunningRequests) {
    test::StandInServer server([](httplib::Server& s) {
        s.Get("/slow", [](const auto&, auto& res) {
            std::this_thread::sleep_for(300ms);
            res.set_content("late", "text/plain");
        });
    });
    int completions = 0;
    networking.fetchRequest(VLQNetworkingRequest::requestWithURL(server.url("/slow")),
                            [&](const VLQBody&, const HTTPURLResponse*, const Error*) { ++completions; });
    queue.runFor(0.05);
    // Posting the memory warning on the default NotificationCenter is enough for networking to
    // cancel its running request.
    NotificationCenter::defaultCenter().postNotification(kApplicationDidReceiveMemoryWarningNotification, nullptr);
    queue.runFor(0.5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(networking.activityCount(), 0);
}

}  // namespace
}  // namespace mugzap
