/*
 * Serves HTTP on the loopback address. The constructor binds and listens, then acceptLoop polls
 * for connections and starts a thread running serve for each. serve reads one request head and a
 * body of Content-Length bytes, calls the handler, writes one response and closes. acceptLoop
 * joins threads that have finished and the destructor joins the rest after stopping the loop;
 * connections_ is shared between them under mutex_.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace mugzap::test {
namespace {

const char* reason(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        default: return "Status";
    }
}

// Loops over partial sends and returns false on any error. MSG_NOSIGNAL makes a closed peer give
// an error rather than SIGPIPE.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until the stop text is in buffer or the limit passes; false on end or time-out.
bool readUntil(int fd, std::string& buffer, const std::function<bool()>& done, std::size_t limit) {
    char chunk[65536];
    while (!done()) {
        // The limit is checked before each read, so the buffer can end up as much as one 64 KiB
        // chunk past it.
        if (buffer.size() > limit) return false;
        pollfd waiting{fd, POLLIN, 0};
        // Ten seconds with no data, or a poll error, ends the read with false.
        if (::poll(&waiting, 1, 10'000) <= 0) return false;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The method is what comes before the first space and the target what lies between the first and
// last, so the protocol version is dropped. Header names are lower-cased and values trimmed. Lines
// without a colon are skipped, and a repeated header keeps its last value.
bool parseHead(const std::string& head, HttpExchangeRequest& request) {
    auto lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto space1 = requestLine.find(' ');
    const auto space2 = requestLine.rfind(' ');
    // A request line with fewer than two spaces is rejected.
    if (space1 == std::string::npos || space2 == space1) return false;
    request.method = requestLine.substr(0, space1);
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    std::size_t at = lineEnd + 2;
    while (at < head.size()) {
        const auto end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end == std::string::npos ? head.size() : end + 2;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers[lower(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    return true;
}

std::string serialise(const HttpExchangeResponse& response) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // Every response closes the connection, since each connection carries one exchange.
    out += "Connection: close\r\n\r\n";
    return out + response.body;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // With port 0 the kernel picks a port and getsockname reads it back. If any step fails,
    // listener_ becomes -1, port_ stays 0 and no thread starts, which listening() reports.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The flag and the listener shutdown end acceptLoop within one 50 ms poll. Joining it before
    // swapping out connections_ means no connection is added after the swap.
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<Connection> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& connection : connections) connection.thread.join();
    if (listener_ >= 0) ::close(listener_);
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The short poll lets the loop notice stopping_ soon.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        // Finished connections are joined as new ones come, so a long run keeps few threads.
        std::erase_if(connections_, [](Connection& c) {
            if (!*c.done) return false;
            c.thread.join();
            return true;
        });
        // The flag is shared, so the thread can set it even after the vector has moved its entry.
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections_.push_back({std::thread([this, client, done] {
                                    serve(client);
                                    *done = true;
                                }),
                                done});
    }
}

void LoopbackHttpServer::serve(int client) {
    std::string buffer;
    HttpExchangeRequest request;
    // The whole head must arrive within 64 KiB.
    bool ok = readUntil(
        client, buffer, [&] { return buffer.find("\r\n\r\n") != std::string::npos; }, 64 * 1024);
    if (ok) {
        const auto headEnd = buffer.find("\r\n\r\n");
        ok = parseHead(buffer.substr(0, headEnd), request);
        buffer.erase(0, headEnd + 4);
    }
    if (ok) {
        // A missing or non-numeric Content-Length reads as 0, giving an empty body.
        const std::size_t length = std::strtoull(request.header("content-length").c_str(), nullptr, 10);
        if (length > kMaximumBody) {
            sendAll(client, serialise({413, "text/plain", "too large", {}}));
            ::close(client);
            return;
        }
        // 100 Continue is sent only when the client asked for it and the body is not already
        // buffered.
        if (length > buffer.size() && lower(request.header("expect")) == "100-continue")
            sendAll(client, "HTTP/1.1 100 Continue\r\n\r\n");
        ok = readUntil(
            client, buffer, [&] { return buffer.size() >= length; }, kMaximumBody);
        // Bytes past the declared length are dropped.
        request.body = buffer.substr(0, length);
    }
    // After any read or parse failure no response is written, and the connection is simply closed.
    if (ok) sendAll(client, serialise(handler_(request)));
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

}  // namespace mugzap::test
