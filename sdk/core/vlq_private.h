#pragma once
// The SDK's inner calls: resource URLs with the app's ID, requests that wait
// for start-up, the HTTP-status error, and the three tracking calls, each
// sent under a background task.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/background_tasks.h"
#include "platform/runtime/error.h"
#include "sdk/core/vlq_context.h"
#include "sdk/core/vlq_networking_request.h"

namespace mugzap {

class VLQCore;

// A reply body as text for the console: JSON written out, text as it is, bytes as text.
std::string vlqBodyText(const VLQBody& body);
// Whether a response came with a 2xx status.
bool vlqSucceeded(const HTTPURLResponse* response);

class VLQPrivate {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    explicit VLQPrivate(VLQContext& context) : context_(context) {}
    // The core whose app ID goes into resource URLs; set once both exist.
    void setCore(VLQCore& core) { core_ = &core; }

    // The backend's address of a resource, with the "appid" query when the app ID is known.
    std::string urlForResource(const std::string& resource) const;
    void dailyCampaignClickWithParameters(const nlohmann::json& parameters, Completion completionHandler);
    void promotionClickWithParameters(const nlohmann::json& parameters, Completion completionHandler);
    void promotionPresentWithParameters(const nlohmann::json& parameters, Completion completionHandler);
    // Error 107, "ERROR: HTTP <status>".
    static Error genericHTTPErrorWithStatusCode(int statusCode);
    void resetVelqorSDK() {}

    // Waits for start-up on the main queue, checks for an IDID, then sends; a failed
    // wait or a missing IDID reaches the completion as its error, with nothing sent.
    void fetchVelqorRequest(std::shared_ptr<VLQNetworkingRequest> request,
                            VLQNetworkingRequest::ResponseHandler response,
                            VLQNetworkingRequest::CompletionHandler completion,
                            VLQNetworkingRequest::RedirectHandler redirect = {},
                            VLQNetworkingRequest::ProgressHandler progress = {});
    void fetchVelqorRequest(std::shared_ptr<VLQNetworkingRequest> request,
                            VLQNetworkingRequest::CompletionHandler completion = {}) {
        fetchVelqorRequest(std::move(request), {}, std::move(completion));
    }

    // A JSON POST of "idid" and the parameters.
    std::shared_ptr<VLQNetworkingRequest> jsonPost(const std::string& resource, const nlohmann::json& parameters) const;

    BackgroundTaskIdentifier backgroundTaskIdentifier() const { return backgroundTaskIdentifier_; }

private:
    void trackingWithURL(const std::string& resource, const nlohmann::json& parameters, Completion completion);

    VLQContext& context_;
    VLQCore* core_ = nullptr;
    // One slot: overlapping tracking calls keep the later task's handle here.
    BackgroundTaskIdentifier backgroundTaskIdentifier_ = kInvalidBackgroundTask;
};

}  // namespace mugzap
