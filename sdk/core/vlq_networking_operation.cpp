/*
 * Each operation serves one request. It starts the request's connection on the main thread, acts
 * as that connection's delegate, gathers the body, reports progress, and calls the completion when
 * loading ends or fails. Starting and finishing post the notifications that VLQNetworking counts.
 * A memory warning, a redirect handler that returns no request, or a response handler that returns
 * true cancels the operation, and a cancelled operation does not call its completion.
 */
#include "sdk/core/vlq_networking_operation.h"

#include <charconv>

#include "platform/runtime/main_queue.h"

namespace mugzap {

std::shared_ptr<VLQNetworkingOperation> VLQNetworkingOperation::operationWithRequest(
    std::shared_ptr<VLQNetworkingRequest> request) {
    return std::make_shared<VLQNetworkingOperation>(std::move(request));
}

VLQNetworkingOperation::VLQNetworkingOperation(std::shared_ptr<VLQNetworkingRequest> request)
    : request_(std::move(request)) {
    // The expiration handler never runs on a desktop; it would cancel like a memory warning.
    backgroundTask_ = beginBackgroundTask({});
    memoryWarning_ =
        NotificationCenter::defaultCenter().addObserver(kApplicationDidReceiveMemoryWarningNotification, nullptr,
                                                        [this](const Notification&) { cancel(); });
}

VLQNetworkingOperation::~VLQNetworkingOperation() {
    if (backgroundTask_ != kInvalidBackgroundTask) endBackgroundTask(backgroundTask_);
}

void VLQNetworkingOperation::setExecuting(bool executing) {
    executing_ = executing;
    markExecuting(executing);
    if (executing) {
        state_ = State::Executing;
        NotificationCenter::defaultCenter().postNotification(kVLQOperationStartNotification, this);
    }
}

void VLQNetworkingOperation::setFinished(bool finished) {
    finished_ = finished;
    if (finished) {
        state_ = State::Finished;
        // The notification is posted only on true, cancel included, so an operation cancelled
        // before it starts still posts one.
        NotificationCenter::defaultCenter().postNotification(kVLQOperationFinishNotification, this);
    }
}

void VLQNetworkingOperation::start() {
    if (!MainQueue::shared().isMainThread()) {
        // The lambda holds a shared pointer, so the operation lives until the main thread runs it.
        MainQueue::shared().async(
            [self = std::static_pointer_cast<VLQNetworkingOperation>(shared_from_this())] { self->start(); });
        return;
    }
    startOnMainThread();
}

void VLQNetworkingOperation::startOnMainThread() {
    std::lock_guard guard(lock_);
    // A second start, or a start after finishing, does nothing; a cancelled operation is only
    // marked finished, so the queue can let go of it.
    if (!ready_ || cancelled_ || finished_) {
        if (cancelled_) markFinished();
        return;
    }
    setExecuting(true);
    ready_ = false;
    auto self = std::static_pointer_cast<VLQNetworkingOperation>(shared_from_this());
    // The aliasing constructor gives the connection a pointer to this that shares ownership with
    // self, so the connection keeps the operation alive.
    connection_ = URLConnection::connectionWithRequest(*request_, std::shared_ptr<URLConnectionDelegate>(self, this));
}

void VLQNetworkingOperation::cancel() {
    // The queue may let go of us while we finish: the reference that keeps us (and our lock)
    // alive is taken first, so that it goes only after the lock has been released.
    const auto keep = shared_from_this();
    std::lock_guard guard(lock_);
    // Repeated cancels, and cancels after completion, return here, so cancelling posts the finish
    // notification only once.
    if (cancelled_ || finished_) return;
    executing_ = false;
    markExecuting(false);
    setFinished(true);
    cancelled_ = true;
    ready_ = true;
    // ready_ and the Ready state return after cancelling, but cancelled_ stops startOnMainThread
    // from running the operation again.
    state_ = State::Ready;
    markCancelled();
    if (connection_) connection_->cancel();
    connection_.reset();
    Operation::cancel();
    markFinished();
}

std::optional<URLRequest> VLQNetworkingOperation::connectionWillSendRequest(URLConnection&, const URLRequest& request,
                                                                            const HTTPURLResponse* redirectResponse) {
    if (!request_->redirectHandler) return request;
    std::optional<URLRequest> next = request_->redirectHandler(redirectResponse, request);
    if (!next) {
        // The completion is cleared before cancelling, and once cancelled_ is set the load
        // callbacks return early anyway.
        request_->completionHandler = nullptr;
        cancel();
    }
    return next;
}

void VLQNetworkingOperation::connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse& response) {
    response_ = response;
    // When the response handler returns true, the operation cancels and no completion follows.
    if (request_->responseHandler && request_->responseHandler(response)) cancel();
}

std::int64_t VLQNetworkingOperation::contentLength() {
    if (contentLength_) return *contentLength_;
    // Before any response this returns 0 without caching, so a later call still reads the headers.
    if (!response_) return 0;
    if (!response_->valueForHTTPHeaderField("Content-Encoding").empty()) {
        // With a Content-Encoding, Content-Length counts the encoded bytes, so -1 marks the length
        // as unknown for progress.
        contentLength_ = -1;
    } else {
        const std::string text = response_->valueForHTTPHeaderField("Content-Length");
        std::int64_t length = 0;
        // A missing or non-numeric header leaves the length at 0.
        std::from_chars(text.data(), text.data() + text.size(), length);
        contentLength_ = length;
    }
    return *contentLength_;
}

void VLQNetworkingOperation::connectionDidReceiveData(URLConnection&, std::span<const std::uint8_t> chunk) {
    if (!data_) data_.emplace();
    data_->insert(data_->end(), chunk.begin(), chunk.end());
    if (!request_->progressHandler) return;
    const std::int64_t expected = contentLength();
    const auto received = static_cast<std::int64_t>(data_->size());
    // Example: 500 of 2000 bytes gives 25.0; with an unknown or zero length the percent is -1.
    const float percent = expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) * 100.0f : -1.0f;
    request_->progressHandler(percent, received, expected);
}

void VLQNetworkingOperation::connectionDidFailWithError(URLConnection&, const Error& error) {
    if (cancelled_) return;
    // The partial data is dropped, so the completion gets an empty body along with the error.
    data_.reset();
    invokeCompletionForConnection(&error);
}

void VLQNetworkingOperation::connectionDidFinishLoading(URLConnection&) {
    if (cancelled_) return;
    invokeCompletionForConnection(nullptr);
}

void VLQNetworkingOperation::invokeCompletionForConnection(const Error* error) {
    // keep holds the operation while the completion runs, even if the queue releases it after
    // markFinished.
    const auto keep = shared_from_this();
    executing_ = false;
    markExecuting(false);
    setFinished(true);
    ready_ = true;
    state_ = State::Ready;
    connection_.reset();
    markFinished();
    // The body is decoded here on first use; the response pointer is null when no response
    // arrived.
    if (request_->completionHandler) request_->completionHandler(body(), response_ ? &*response_ : nullptr, error);
}

const VLQBody& VLQNetworkingOperation::body() {
    if (body_) return *body_;
    const std::string type = response_ ? response_->valueForHTTPHeaderField("Content-Type") : std::string();
    if (!data_) {
        body_ = VLQBody{};
    } else if (isJsonContentType(type)) {
        // Exceptions are off while parsing, so invalid JSON gives an empty body rather than the
        // raw bytes.
        auto parsed = nlohmann::json::parse(data_->begin(), data_->end(), nullptr, false);
        body_ = parsed.is_discarded() ? VLQBody{} : VLQBody{std::move(parsed)};
    } else if (type.starts_with("text")) {
        body_ = VLQBody{std::string(data_->begin(), data_->end())};
    } else {
        body_ = VLQBody{*data_};
    }
    return *body_;
}

}  // namespace mugzap
