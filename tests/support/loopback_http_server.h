#pragma once
// A small HTTP/1.1 server on 127.0.0.1 that hands every request to one handler
// with its body byte for byte (no form parsing of its own), one thread per
// connection, one exchange per connection. For stand-ins that must see exactly
// what a client sent.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mugzap::test {

struct HttpExchangeRequest {
    std::string method;
    std::string target;                          // path and query as sent
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string header(const std::string& lowerCaseName) const {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpExchangeResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::map<std::string, std::string> headers;  // extra ones, such as Location
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpExchangeResponse(const HttpExchangeRequest&)>;
    // port 0 takes a free one.
    explicit LoopbackHttpServer(Handler handler, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    bool listening() const { return listener_ >= 0; }
    // Largest request body read; bigger ones are answered 413.
    static constexpr std::size_t kMaximumBody = 64 * 1024 * 1024;

private:
    void acceptLoop();
    void serve(int client);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Connection> connections_;
    std::thread acceptor_;
};

}  // namespace mugzap::test
