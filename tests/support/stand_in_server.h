#pragma once
// Stand-in servers for tests, on 127.0.0.1 and a free port, started and
// stopped by the test itself. StandInServer speaks HTTP through cpp-httplib
// with routes the test scripts; RawStandInServer answers every connection
// with scripted bytes, for answers no well-behaved server gives (bodies cut
// short or longer than announced, garbage, silence).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace mugzap::test {

class StandInServer {
public:
    // port 0 takes a free one.
    explicit StandInServer(const std::function<void(httplib::Server&)>& routes, int port = 0);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Requests answered so far.
    int requestCount() const { return requests_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class RawStandInServer {
public:
    struct Step {
        std::string bytes;
        std::chrono::milliseconds pauseBefore{0};
    };
    // Every connection: read the request head, send the steps, close.
    explicit RawStandInServer(std::vector<Step> answer);
    ~RawStandInServer();
    RawStandInServer(const RawStandInServer&) = delete;
    RawStandInServer& operator=(const RawStandInServer&) = delete;

    std::string url(const std::string& path) const;

private:
    void serve();
    std::vector<Step> answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// gzip bytes of text, as a server's Content-Encoding: gzip body.
std::string gzipped(const std::string& text);

// A port on 127.0.0.1 where nothing listens.
int closedPort();

}  // namespace mugzap::test
