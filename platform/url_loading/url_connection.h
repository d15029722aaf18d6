#pragma once
// Asynchronous URL loading with delegate callbacks on the main queue, in
// this order: the redirect decision before every request the connection
// sends (the first one too, with no redirect response), then the response
// head, the body in chunks, and the end: finished or failed. A cancelled
// connection calls nothing more. The connection keeps its delegate until it ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/url_loading/url_cache.h"
#include "platform/url_loading/url_request.h"

namespace mugzap {

class URLConnection;
namespace url_loading {
struct HopOutcome;
}

class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    // The request to send (the proposed one unchanged by default), or nothing to stop: the
    // connection is then cancelled without a further call.
    virtual std::optional<URLRequest> connectionWillSendRequest(URLConnection& connection, const URLRequest& request,
                                                                const HTTPURLResponse* redirectResponse);
    virtual void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponse& response);
    virtual void connectionDidReceiveData(URLConnection& connection, std::span<const std::uint8_t> data);
    virtual void connectionDidFinishLoading(URLConnection& connection);
    virtual void connectionDidFailWithError(URLConnection& connection, const Error& error);
};

class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    // Redirects followed before the load fails with "too many redirects".
    static constexpr int kMaximumRedirects = 16;

    // Main thread only. Starts at once unless told otherwise.
    static std::shared_ptr<URLConnection> connectionWithRequest(const URLRequest& request,
                                                                std::shared_ptr<URLConnectionDelegate> delegate,
                                                                bool startImmediately = true);
    ~URLConnection();

    void start();
    // On the main thread it takes effect at once; from another thread, on the main queue's next turn.
    void cancel();

    const URLRequest& originalRequest() const { return original_; }
    const URLRequest& currentRequest() const { return current_; }

private:
    URLConnection(const URLRequest& request, std::shared_ptr<URLConnectionDelegate> delegate);
    void send(URLRequest proposed, const HTTPURLResponse* redirectResponse);
    void load(const URLRequest& request);
    bool answerFromCache(const URLRequest& request);
    void onResponse(HTTPURLResponse response);
    void onData(std::span<const std::uint8_t> data);
    void onDone(const url_loading::HopOutcome& outcome);
    void finishWithCachedAnswer(const CachedURLResponse& cached);
    void end();
    bool isCurrent(std::uint64_t generation) const { return generation == generation_ && !ended_; }

    URLRequest original_;
    URLRequest current_;
    std::shared_ptr<URLConnectionDelegate> delegate_;
    std::uint64_t transfer_ = 0;
    std::uint64_t generation_ = 0;  // events of an earlier hop are stale
    int redirects_ = 0;
    bool started_ = false;
    bool ended_ = false;
    // Caching: the answer on disk that this load asked the server about, and what it is receiving.
    std::optional<CachedURLResponse> revalidating_;
    bool answeredFromCache_ = false;
    std::optional<HTTPURLResponse> receivedResponse_;
    std::vector<std::uint8_t> receivedBody_;
    bool storing_ = false;
    bool keepingBody_ = false;
};

// Sends the request and waits for the whole answer, following redirects. Any thread.
struct URLResponseAndData {
    HTTPURLResponse response;
    std::vector<std::uint8_t> data;
};
Result<URLResponseAndData> sendSynchronousRequest(const URLRequest& request);

}  // namespace mugzap
