/*
 * Backs the SDK's inner calls: it builds backend URLs and JSON POSTs, holds requests until
 * start-up ends, and sends tracking events. Every send first goes through the queue manager's
 * main-queue wait, then an IDID check on the shared pasteboard, and then to the shared HTTP
 * client. A failure at either check reaches the caller's completion, and nothing is sent. The
 * tracking calls also open a background task before sending and close it when the reply arrives,
 * keeping the latest handle in one member slot.
 */
#include "sdk/core/vlq_private.h"

#include "platform/runtime/console.h"
#include "sdk/core/vlq_core.h"
#include "sdk/core/vlq_error.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_queue_manager.h"

namespace mugzap {

std::string vlqBodyText(const VLQBody& body) {
    // Output is compact, non-ASCII is kept as it is, and invalid UTF-8 is replaced instead of
    // throwing, so a malformed body still prints.
    if (const auto* json = std::get_if<nlohmann::json>(&body))
        return json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const auto* text = std::get_if<std::string>(&body)) return *text;
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body)) return {bytes->begin(), bytes->end()};
    // Any other alternative of the body, such as an empty one, ends here.
    return "(null)";
}

// A null response counts as failure; 204 succeeds, while 199 and 300 do not.
bool vlqSucceeded(const HTTPURLResponse* response) {
    return response && response->statusCode >= 200 && response->statusCode < 300;
}

std::string VLQPrivate::urlForResource(const std::string& resource) const {
    const std::string base = context_.baseURL + resource;
    // Before setCore is called, or while the app ID is empty, the URL is the base alone, e.g. the
    // base URL followed by "track/dc_click" with no query.
    if (!core_ || core_->appID().empty()) {
        VLQ_LOG("WARNING: The app ID was not found. Creating resource URL without it...");
        return base;
    }
    return VLQNetworking::createURL(base, {{"appid", core_->appID()}});
}

Error VLQPrivate::genericHTTPErrorWithStatusCode(int statusCode) {
    // Callers pass 0 when no response came, which gives "ERROR: HTTP 0".
    return vlqError(kVLQErrorHTTPStatus, "ERROR: HTTP " + std::to_string(statusCode));
}

std::shared_ptr<VLQNetworkingRequest> VLQPrivate::jsonPost(const std::string& resource,
                                                           const nlohmann::json& parameters) const {
    auto request = VLQNetworkingRequest::requestWithURL(urlForResource(resource), std::string("POST"));
    // The IDID is read when jsonPost runs and is added before the caller's parameters.
    request->addParameters({{"idid", context_.pasteboard.IDID()}});
    request->addParameters(parameters);
    request->setContentType("application/json");
    return request;
}

void VLQPrivate::fetchVelqorRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                    VLQNetworkingRequest::ResponseHandler response,
                                    VLQNetworkingRequest::CompletionHandler completion,
                                    VLQNetworkingRequest::RedirectHandler redirect,
                                    VLQNetworkingRequest::ProgressHandler progress) {
    context_.queueManager->waitForInitializationAndExecuteOnMainQueue(
        [this, request = std::move(request), response = std::move(response), completion = std::move(completion),
         redirect = std::move(redirect), progress = std::move(progress)](std::optional<Error> error) mutable {
            // A wait error takes precedence; the IDID is checked only after start-up has ended, so
            // an IDID loaded during start-up counts.
            if (!error) error = context_.pasteboard.validateIDID();
            if (error) {
                // The response handler is never called on this path, and the error pointer is
                // valid only during the completion call.
                if (completion) completion(VLQBody{}, nullptr, &*error);
                return;
            }
            context_.networking.fetchRequest(std::move(request), std::move(response), std::move(completion),
                                             std::move(redirect), std::move(progress));
        });
}

void VLQPrivate::dailyCampaignClickWithParameters(const nlohmann::json& parameters, Completion completionHandler) {
    trackingWithURL("track/dc_click", parameters, std::move(completionHandler));
}

void VLQPrivate::promotionClickWithParameters(const nlohmann::json& parameters, Completion completionHandler) {
    trackingWithURL("track/promo_click", parameters, std::move(completionHandler));
}

void VLQPrivate::promotionPresentWithParameters(const nlohmann::json& parameters, Completion completionHandler) {
    trackingWithURL("promotions/present", parameters, std::move(completionHandler));
}

void VLQPrivate::trackingWithURL(const std::string& resource, const nlohmann::json& parameters, Completion completion) {
    // The outcome of the wait is not examined: a missing IDID stops the call in any case.
    context_.queueManager->waitForInitializationAndExecuteOnMainQueue(
        [this, resource, parameters, completion = std::move(completion)](std::optional<Error>) mutable {
            if (auto error = context_.pasteboard.validateIDID()) {
                if (completion) completion(error);
                return;
            }
            auto request = jsonPost(resource, parameters);
            // The expiration handler ends whichever handle the slot holds at that moment and then
            // empties the slot.
            backgroundTaskIdentifier_ = beginBackgroundTask([this] {
                endBackgroundTask(backgroundTaskIdentifier_);
                backgroundTaskIdentifier_ = kInvalidBackgroundTask;
            });
            // Copied so that this call's reply ends its own task even if a later call has
            // overwritten the slot.
            const BackgroundTaskIdentifier task = backgroundTaskIdentifier_;
            // Handed over here, on the main thread: the HTTP client's shared headers and queue are
            // the main thread's, and the request runs on its own queue in any case.
            context_.networking.fetchRequest(request, [this, task, completion = std::move(completion)](
                                                          const VLQBody&, const HTTPURLResponse* response,
                                                          const Error* error) {
                if (completion) {
                    // A transport error wins over the status; with neither an error nor a 2xx, the
                    // status becomes the HTTP error, or 0 when no response came.
                    if (vlqSucceeded(response) && !error) completion(std::nullopt);
                    else if (error) completion(*error);
                    else completion(genericHTTPErrorWithStatusCode(response ? response->statusCode : 0));
                }
                endBackgroundTask(task);
                // The slot is cleared only if no later call has taken it, so a newer task's handle
                // stays.
                if (backgroundTaskIdentifier_ == task) backgroundTaskIdentifier_ = kInvalidBackgroundTask;
            });
        });
}

}  // namespace mugzap
