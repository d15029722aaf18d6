/*
 * Every fetchRequest overload ends in one that attaches the handlers, the current response-length
 * limit and the shared headers to the request, then queues a VLQNetworkingOperation for it. The
 * activity count follows the start and finish notifications those operations post. Cancelling
 * everything replaces the queue with a fresh one. The file also builds query strings from JSON
 * parameters.
 */
#include "sdk/core/vlq_networking.h"

#include "sdk/core/vlq_networking_operation.h"

namespace mugzap {

namespace {
std::unique_ptr<OperationQueue> makeNetworkQueue() {
    // Every queue, including each one made after cancelling, comes from here, so all of them share
    // this name and limit.
    return std::make_unique<OperationQueue>("com.velqor.networking", 1);
}
}  // namespace

VLQNetworking& VLQNetworking::sharedInstance() {
    static VLQNetworking instance;
    return instance;
}

VLQNetworking::VLQNetworking() : networkQueue_(makeNetworkQueue()) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A null sender means notifications from any operation are counted, including operations
    // queued by other instances.
    startObserver_ = center.addObserver(kVLQOperationStartNotification, nullptr,
                                        [this](const Notification&) { setActivityCount(activityCount_ + 1); });
    finishObserver_ = center.addObserver(kVLQOperationFinishNotification, nullptr, [this](const Notification&) {
        // An operation cancelled before it started still posts a finish notification with no start
        // to match, so without the clamp the count could drop below 0.
        setActivityCount(std::max(0, activityCount_ - 1));
    });
}

VLQNetworking::~VLQNetworking() {
    // The observers capture this, so they are removed before the queue is cancelled and the object
    // is destroyed.
    startObserver_.remove();
    finishObserver_.remove();
    networkQueue_->cancelAllOperations();
}

void VLQNetworking::setActivityCount(int count) {
    activityCount_ = count;
    // The observer is called on every set, even when the value is unchanged, as when cancelling
    // with nothing running.
    if (activityObserver_) activityObserver_(count);
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request) {
    fetchRequest(std::move(request), nullptr, nullptr, nullptr, nullptr);
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                 VLQNetworkingRequest::CompletionHandler completion) {
    fetchRequest(std::move(request), nullptr, std::move(completion), nullptr, nullptr);
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                 VLQNetworkingRequest::CompletionHandler completion,
                                 VLQNetworkingRequest::RedirectHandler redirect) {
    fetchRequest(std::move(request), nullptr, std::move(completion), std::move(redirect), nullptr);
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                 VLQNetworkingRequest::CompletionHandler completion,
                                 VLQNetworkingRequest::ProgressHandler progress) {
    fetchRequest(std::move(request), nullptr, std::move(completion), nullptr, std::move(progress));
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                 VLQNetworkingRequest::CompletionHandler completion,
                                 VLQNetworkingRequest::RedirectHandler redirect,
                                 VLQNetworkingRequest::ProgressHandler progress) {
    fetchRequest(std::move(request), nullptr, std::move(completion), std::move(redirect), std::move(progress));
}

void VLQNetworking::fetchRequest(std::shared_ptr<VLQNetworkingRequest> request,
                                 VLQNetworkingRequest::ResponseHandler response,
                                 VLQNetworkingRequest::CompletionHandler completion,
                                 VLQNetworkingRequest::RedirectHandler redirect,
                                 VLQNetworkingRequest::ProgressHandler progress) {
    // A null request is dropped without calling any handler.
    if (!request) return;
    request->responseHandler = std::move(response);
    request->completionHandler = std::move(completion);
    request->redirectHandler = std::move(redirect);
    request->progressHandler = std::move(progress);
    // The limit is copied onto the request now, so a later setMaximumResponseLength does not
    // affect requests already queued.
    request->maximumBodyLength = maximumResponseLength_;
    request->prepare(headers_);
    networkQueue_->addOperation(VLQNetworkingOperation::operationWithRequest(std::move(request)));
}

void VLQNetworking::cancelAllRequests() { cancelAllRequestsWithCompletionHandler(nullptr); }

void VLQNetworking::cancelAllRequestsWithCompletionHandler(const std::function<void()>& completion) {
    // The old queue is cancelled here and destroyed when the new one takes its place; the
    // completion then runs at once on the caller's thread.
    networkQueue_->cancelAllOperations();
    setActivityCount(0);
    networkQueue_ = makeNetworkQueue();
    if (completion) completion();
}

void VLQNetworking::addHeaderWithKey(const std::string& key, const std::string& value) {
    // The header map exists only once a header is added, and clearHeaders goes back to having
    // none; adding an existing key replaces its value.
    if (!headers_) headers_.emplace();
    (*headers_)[key] = value;
}

void VLQNetworking::removeHeaderWithKey(const std::string& key) {
    if (headers_) headers_->erase(key);
}

std::string VLQNetworking::escapeParameter(const std::string& text) { return vlqEscape(text); }

std::string VLQNetworking::formatParameters(const nlohmann::json& parameters) {
    // A non-object is used as it stands: a string gives its own text, and anything else gives its
    // JSON text.
    if (!parameters.is_object()) return parameters.is_string() ? parameters.get<std::string>() : parameters.dump();
    std::string out;
    auto pair = [&out](const std::string& key, const nlohmann::json& value) {
        if (!out.empty()) out += '&';
        out += key + "=" + escapeParameter(VLQNetworkingParameter::textOf(value, false));
    };
    // nlohmann::json objects iterate in key order, so {"t":["x","y"],"a":1} gives
    // "a=1&t[]=x&t[]=y" when the texts need no escaping.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it.value().is_array())
            for (const auto& element : it.value()) pair(it.key() + "[]", element);
        else pair(it.key(), it.value());
    }
    return out;
}

std::string VLQNetworking::createURL(const std::string& base, const nlohmann::json& parameters) {
    // A null value and an empty object both give base unchanged; any other value adds "?" and its
    // formatted text.
    if (parameters.is_null() || (parameters.is_object() && parameters.empty())) return base;
    return base + "?" + formatParameters(parameters);
}

}  // namespace mugzap
