/*
 * Runs two kinds of test server and provides two helpers. StandInServer lets the caller register
 * routes on a cpp-httplib server, binds it to loopback and runs its loop on a thread of its own.
 * RawStandInServer owns a plain listening socket and a thread that answers one connection at a
 * time with the scripted steps. Both stop in their destructors by ending the loop and joining the
 * thread. gzipped builds compressed bodies, and closedPort gives an address that refuses
 * connections.
 */
#include "tests/support/stand_in_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <stdexcept>

namespace mugzap::test {

StandInServer::StandInServer(const std::function<void(httplib::Server&)>& routes, int port) {
    // Routes are in place before binding, so the first request already finds them.
    routes(server_);
    // Stopping waits for idle kept-alive connections; keep that wait short.
    server_.set_keep_alive_timeout(1);
    // Answers go out at once, not held back for the client's acknowledgement.
    server_.set_tcp_nodelay(true);
    // Counted before the answer goes out, so a client that has its answer sees the count.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        // Returning Unhandled lets routing go on to the test's own routes.
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // A positive port is bound as given, and failure marks it -1. Zero asks the system for any
    // free port.
    port_ = port > 0 ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("stand-in server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already listens; connections wait in its backlog until the loop runs.
    for (int i = 0; i < 200 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

StandInServer::~StandInServer() {
    // stop ends listen_after_bind, which lets the join return.
    server_.stop();
    thread_.join();
}

std::string StandInServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

namespace {

int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0 so that the system picks the port; getsockname then reads back the port it
    // chose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw stand-in server could not listen");
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

RawStandInServer::RawStandInServer(std::vector<Step> answer) : answer_(std::move(answer)) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

RawStandInServer::~RawStandInServer() {
    // The flag is set first. The serve loop sees it once its current poll, of at most 50 ms,
    // returns.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string RawStandInServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawStandInServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms timeout makes the loop check stopping_ at least that often, even with no
        // clients.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string head;
        char buffer[4096];
        // Reads until the blank line that ends the head, or until the client closes or fails. Any
        // body is left unread.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        for (const Step& step : answer_) {
            // A stop between steps cuts the answer short.
            if (stopping_) break;
            std::this_thread::sleep_for(step.pauseBefore);
            ::send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

std::string gzipped(const std::string& text) {
    z_stream stream{};
    // Window bits 15 + 16 ask zlib for a gzip wrapper instead of the zlib header.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin lets the single Z_FINISH call write all the output.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Binds to a port the system just chose, then closes the socket, leaving that port with no
// listener.
int closedPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    ::close(fd);  // nothing listens there any more
    return port;
}

}  // namespace mugzap::test
