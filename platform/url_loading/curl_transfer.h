#pragma once
// One HTTP exchange (one hop: no redirect is followed) on a libcurl easy
// handle. Used by the main queue's transfers for asynchronous loads and
// directly for blocking ones. Callbacks run on the thread that drives the
// handle, from inside libcurl.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/url_loading/url_request.h"

namespace mugzap::url_loading {

struct HopOutcome {
    HTTPURLResponse response;
    // Set when the response is a redirect that names where to go next.
    std::optional<std::string> redirectLocation;
    std::optional<Error> error;
};

struct TransferCallbacks {
    // The head of a response that is not a redirect, the receiver's to keep.
    std::function<void(HTTPURLResponse)> onResponse;
    std::function<void(std::span<const std::uint8_t>)> onData;
    std::function<void(HopOutcome)> onDone;
};

class CurlTransfer {
public:
    CurlTransfer(const URLRequest& request, TransferCallbacks callbacks);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return easy_; }
    // The error that stops the request before it starts (a bad or unsupported URL).
    const std::optional<Error>& setupError() const { return setupError_; }

    // True when nothing has moved for longer than the request's time-out.
    bool idleTooLong(std::chrono::steady_clock::time_point now) const;
    // When the transfer stalls unless something moves before.
    std::chrono::steady_clock::time_point idleDeadline() const;
    // Reports the end of the exchange with curl's result (or the error that stopped it).
    void finish(CURLcode result, std::optional<Error> forced = std::nullopt);

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    void headerLine(std::string_view line);
    void deliverHeadIfNeeded();
    Error errorFor(CURLcode result) const;

    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    URLRequest request_;
    TransferCallbacks callbacks_;
    std::optional<Error> setupError_;
    HTTPURLResponse response_;
    bool headDelivered_ = false;
    bool isRedirect_ = false;
    bool finished_ = false;
    std::size_t bodyLength_ = 0;  // decoded bytes so far
    bool bodyTooLong_ = false;
    std::chrono::steady_clock::time_point lastActivity_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// libcurl's process-wide initialisation, done once.
void ensureCurlInitialised();

}  // namespace mugzap::url_loading
