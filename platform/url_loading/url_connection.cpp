/*
 * Runs one load on the main queue as a chain of hops: send asks the delegate for each request,
 * then answerFromCache either replies from the shared URLCache, revalidates a stale answer with
 * conditional headers, or leaves it to load, whose transfer reports through onResponse, onData and
 * onDone. Each hop bumps generation_, and every queued report checks it with ended_, so reports of
 * a left-behind hop or an ended connection are dropped. onDone follows redirects back through
 * send, hands the cache what it received, and ends the connection before the last delegate call.
 */
#include "platform/url_loading/url_connection.h"

#include <chrono>
#include <utility>

#include "platform/runtime/main_queue.h"
#include "platform/url_loading/main_queue_transfers.h"
#include "platform/url_loading/redirects.h"
#include "platform/url_loading/url_error.h"

namespace mugzap {

using url_loading::HopOutcome;

// The proposed request is sent unchanged and the other callbacks do nothing, so a delegate
// overrides only what it needs.
std::optional<URLRequest> URLConnectionDelegate::connectionWillSendRequest(URLConnection&, const URLRequest& request,
                                                                           const HTTPURLResponse*) {
    return request;
}
void URLConnectionDelegate::connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse&) {}
void URLConnectionDelegate::connectionDidReceiveData(URLConnection&, std::span<const std::uint8_t>) {}
void URLConnectionDelegate::connectionDidFinishLoading(URLConnection&) {}
void URLConnectionDelegate::connectionDidFailWithError(URLConnection&, const Error&) {}

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Bodies larger than this are passed on but not kept in the cache.
constexpr std::size_t kLargestCachedBody = 4 * 1024 * 1024;

}  // namespace

// The constructor is private, hence new; the connection must be held by a shared_ptr before start,
// because start and load call shared_from_this.
std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(const URLRequest& request,
                                                                    std::shared_ptr<URLConnectionDelegate> delegate,
                                                                    bool startImmediately) {
    std::shared_ptr<URLConnection> connection(new URLConnection(request, std::move(delegate)));
    if (startImmediately) connection->start();
    return connection;
}

URLConnection::URLConnection(const URLRequest& request, std::shared_ptr<URLConnectionDelegate> delegate)
    : original_(request), current_(request), delegate_(std::move(delegate)) {}

URLConnection::~URLConnection() = default;

void URLConnection::start() {
    if (started_ || ended_) return;
    started_ = true;
    // The first decision comes on a later turn of the main queue, never inside the caller's start.
    MainQueue::shared().async([self = shared_from_this()] { self->send(self->original_, nullptr); });
}

void URLConnection::cancel() {
    if (!MainQueue::shared().isMainThread()) {
        // The connection lives on the main queue; a cancel from elsewhere is taken there.
        MainQueue::shared().async([self = shared_from_this()] { self->cancel(); });
        return;
    }
    // Bumping generation_ makes every queued cache answer and transfer report stale, and dropping
    // the delegate leaves nothing to call.
    if (ended_) return;
    ended_ = true;
    ++generation_;
    if (transfer_) url_loading::MainQueueTransfers::shared().cancel(transfer_);
    delegate_.reset();
}

void URLConnection::end() {
    ended_ = true;
    ++generation_;
}

void URLConnection::send(URLRequest proposed, const HTTPURLResponse* redirectResponse) {
    if (ended_) return;
    const auto delegate = delegate_;  // the delegate may cancel us while it decides
    std::optional<URLRequest> next = delegate->connectionWillSendRequest(*this, proposed, redirectResponse);
    if (ended_) return;
    // A declined request counts as a cancel: the delegate hears nothing more, not even a failure.
    if (!next) {
        cancel();
        return;
    }
    current_ = std::move(*next);
    if (!answerFromCache(current_)) load(current_);
}

bool URLConnection::answerFromCache(const URLRequest& request) {
    // Each redirect hop passes through here again, so the caching state of the previous hop is
    // cleared; only GET is looked up or stored.
    revalidating_.reset();
    answeredFromCache_ = false;
    receivedResponse_.reset();
    receivedBody_.clear();
    keepingBody_ = false;
    storing_ = request.httpMethod == "GET";
    if (!storing_ || request.cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData) return false;
    auto cached = URLCache::sharedURLCache().cachedResponseForRequest(request);
    if (!cached) return false;
    // ReturnCacheDataElseLoad serves any kept answer however old; otherwise it must still be
    // fresh. Delivery waits for a later turn under a new generation, so a cancel before then drops
    // it.
    if (request.cachePolicy == URLRequestCachePolicy::ReturnCacheDataElseLoad ||
        cache_rules::isFresh(*cached, secondsNow())) {
        const std::uint64_t generation = ++generation_;
        MainQueue::shared().async([self = shared_from_this(), generation, answer = std::move(*cached)] {
            if (generation != self->generation_ || self->ended_) return;
            self->finishWithCachedAnswer(answer);
        });
        return true;
    }
    const HTTPHeaders conditions = cache_rules::validators(cached->response);
    // A stale answer without ETag or Last-Modified cannot be revalidated, so the plain request
    // goes to the network.
    if (conditions.empty()) return false;
    revalidating_ = std::move(cached);
    // Only the sent copy carries the conditions; current_ stays the plain request, which is what
    // onDone hands to the cache.
    URLRequest conditional = request;
    for (const auto& [name, value] : conditions) conditional.allHTTPHeaderFields[name] = value;
    load(conditional);
    return true;
}

void URLConnection::finishWithCachedAnswer(const CachedURLResponse& cached) {
    const auto delegate = delegate_;
    // The delegate may cancel in any callback, so ended_ is checked after each one.
    delegate->connectionDidReceiveResponse(*this, cached.response);
    if (ended_) return;
    if (!cached.data.empty()) delegate->connectionDidReceiveData(*this, cached.data);
    if (ended_) return;
    end();
    delegate_.reset();
    delegate->connectionDidFinishLoading(*this);
}

void URLConnection::load(const URLRequest& request) {
    const std::uint64_t generation = ++generation_;
    // The transfer keeps the connection while it runs. Its reports come on the main queue,
    // and are dropped if this hop has been left behind meanwhile.
    auto self = shared_from_this();
    url_loading::TransferCallbacks callbacks;
    callbacks.onResponse = [self, generation](HTTPURLResponse response) {
        if (self->isCurrent(generation)) self->onResponse(std::move(response));
    };
    callbacks.onData = [self, generation](std::span<const std::uint8_t> data) {
        if (self->isCurrent(generation)) self->onData(data);
    };
    callbacks.onDone = [self, generation](HopOutcome outcome) {
        if (self->isCurrent(generation)) self->onDone(outcome);
    };
    transfer_ = url_loading::MainQueueTransfers::shared().start(request, std::move(callbacks));
}

void URLConnection::onResponse(HTTPURLResponse response) {
    // A 304 counts only while revalidating; the delegate gets the kept head, never the 304.
    if (revalidating_ && response.statusCode == 304) {
        // Unchanged on the server: the kept answer is the answer.
        answeredFromCache_ = true;
        const auto delegate = delegate_;
        delegate->connectionDidReceiveResponse(*this, revalidating_->response);
        return;
    }
    // The body of an answer the cache will not keep is not worth a copy; the store call still
    // comes at the end, to drop an older answer.
    keepingBody_ = storing_ && cache_rules::mayStore(current_, response);
    const HTTPURLResponse& received = receivedResponse_.emplace(std::move(response));
    const auto delegate = delegate_;  // kept while it runs, even if it cancels us
    delegate->connectionDidReceiveResponse(*this, received);
}

void URLConnection::onData(std::span<const std::uint8_t> data) {
    // After a 304 the server's body is ignored; the kept body is delivered in onDone.
    if (answeredFromCache_) return;
    if (keepingBody_) {
        // Past kLargestCachedBody the copy is dropped and storing_ cleared, so no store call
        // follows: with 3 MiB kept, a 1.5 MiB chunk makes 4.5 MiB and stops keeping.
        if (receivedBody_.size() + data.size() > kLargestCachedBody) {
            storing_ = keepingBody_ = false;
            receivedBody_.clear();
        } else {
            receivedBody_.insert(receivedBody_.end(), data.begin(), data.end());
        }
    }
    const auto delegate = delegate_;
    delegate->connectionDidReceiveData(*this, data);
}

void URLConnection::onDone(const HopOutcome& outcome) {
    transfer_ = 0;
    if (outcome.error) {
        const auto delegate = std::move(delegate_);
        end();
        delegate->connectionDidFailWithError(*this, redirects_ > 0 ? url_loading::afterRedirect(*outcome.error)
                                                                   : *outcome.error);
        return;
    }
    if (outcome.redirectLocation) {
        // The count spans the whole connection, so the seventeenth redirect fails.
        if (++redirects_ > kMaximumRedirects) {
            const auto delegate = std::move(delegate_);
            end();
            delegate->connectionDidFailWithError(*this,
                                                 urlError(kURLErrorHTTPTooManyRedirects, "too many HTTP redirects"));
            return;
        }
        if (auto refused = url_loading::refusedRedirect(current_, *outcome.redirectLocation)) {
            const auto delegate = std::move(delegate_);
            end();
            delegate->connectionDidFailWithError(*this, *refused);
            return;
        }
        // Through send the delegate sees the redirect with its response, and the cache is
        // consulted again for the new request.
        send(url_loading::redirectedRequest(current_, outcome.response.statusCode, *outcome.redirectLocation),
             &outcome.response);
        return;
    }
    // The kept answer is stored again with storedAt now, which restarts its freshness.
    if (answeredFromCache_) {
        CachedURLResponse refreshed = *revalidating_;
        refreshed.storedAt = secondsNow();
        URLCache::sharedURLCache().storeCachedResponse(refreshed, current_);
        const auto delegate = delegate_;
        if (!refreshed.data.empty()) delegate->connectionDidReceiveData(*this, refreshed.data);
        if (ended_) return;
    } else if (storing_ && receivedResponse_) {
        CachedURLResponse received{std::move(*receivedResponse_), std::move(receivedBody_), secondsNow()};
        URLCache::sharedURLCache().storeCachedResponse(received, current_);
    }
    // The delegate is moved out and the connection ended first, so any late report is dropped and
    // the connection holds no delegate afterwards.
    const auto delegate = std::move(delegate_);
    end();
    delegate->connectionDidFinishLoading(*this);
}

}  // namespace mugzap
