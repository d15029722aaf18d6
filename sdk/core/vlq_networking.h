#pragma once
// The SDK's HTTP client: one request at a time on a serial operation queue,
// headers added to every request, and a count of running requests. All
// handlers run on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/notification_center.h"
#include "platform/runtime/operation_queue.h"
#include "sdk/core/vlq_networking_request.h"

namespace mugzap {

class VLQNetworking {
public:
    static VLQNetworking& sharedInstance();
    VLQNetworking();
    ~VLQNetworking();
    VLQNetworking(const VLQNetworking&) = delete;
    VLQNetworking& operator=(const VLQNetworking&) = delete;

    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request);
    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                      VLQNetworkingRequest::CompletionHandler completion);
    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request, VLQNetworkingRequest::CompletionHandler completion,
                      VLQNetworkingRequest::RedirectHandler redirect);
    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request, VLQNetworkingRequest::CompletionHandler completion,
                      VLQNetworkingRequest::ProgressHandler progress);
    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request, VLQNetworkingRequest::CompletionHandler completion,
                      VLQNetworkingRequest::RedirectHandler redirect, VLQNetworkingRequest::ProgressHandler progress);
    void fetchRequest(std::shared_ptr<VLQNetworkingRequest> request, VLQNetworkingRequest::ResponseHandler response,
                      VLQNetworkingRequest::CompletionHandler completion,
                      VLQNetworkingRequest::RedirectHandler redirect, VLQNetworkingRequest::ProgressHandler progress);

    void cancelAllRequests();
    void cancelAllRequestsWithCompletionHandler(const std::function<void()>& completion);

    void addHeaderWithKey(const std::string& key, const std::string& value);
    void removeHeaderWithKey(const std::string& key);
    void setHeaders(const HTTPHeaders& headers) { headers_ = headers; }
    void clearHeaders() { headers_.reset(); }
    const std::optional<HTTPHeaders>& headers() const { return headers_; }

    // The longest body, decoded, that a reply may have before its request fails
    // (32 MiB unless set: the backend's replies are small).
    std::size_t maximumResponseLength() const { return maximumResponseLength_; }
    void setMaximumResponseLength(std::size_t length) { maximumResponseLength_ = length; }

    int activityCount() const { return activityCount_; }
    // Called on every change of the count.
    void setActivityCountObserver(std::function<void(int)> observer) { activityObserver_ = std::move(observer); }
    bool activityIndicatorEnabled() const { return activityIndicatorEnabled_; }
    void setActivityIndicatorEnabled(bool enabled) { activityIndicatorEnabled_ = enabled; }
    // Whether a network-activity indicator should show now.
    bool activityIndicatorVisible() const { return activityCount_ >= 1 && activityIndicatorEnabled_; }

    // base?key=value&... with formatParameters; without parameters, base as it is.
    static std::string createURL(const std::string& base, const nlohmann::json& parameters);
    // key=value pairs joined with "&"; an array value gives one key[]=element pair per element.
    static std::string formatParameters(const nlohmann::json& parameters);
    static std::string escapeParameter(const std::string& text);

private:
    void setActivityCount(int count);

    std::unique_ptr<OperationQueue> networkQueue_;
    std::optional<HTTPHeaders> headers_;
    int activityCount_ = 0;
    bool activityIndicatorEnabled_ = false;
    std::size_t maximumResponseLength_ = URLRequest::kDefaultMaximumBodyLength;
    std::function<void(int)> activityObserver_;
    ObserverToken startObserver_, finishObserver_;
};

}  // namespace mugzap
