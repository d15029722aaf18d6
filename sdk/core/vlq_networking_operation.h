#pragma once
// Runs one SDK request on a URL connection, on the main thread, and reports
// through the request's handlers: response head, redirects, progress, and
// once at the end the completion, unless the operation was cancelled.

#include <memory>
#include <mutex>
#include <optional>

#include "platform/runtime/background_tasks.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/operation_queue.h"
#include "platform/url_loading/url_connection.h"
#include "sdk/core/vlq_networking_request.h"

namespace mugzap {

inline constexpr const char* kVLQOperationStartNotification = "com.velqor.networking.notification.operation-start";
inline constexpr const char* kVLQOperationFinishNotification = "com.velqor.networking.notification.operation-finish";
// Posted by the application when memory runs low; running requests are cancelled.
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class VLQNetworkingOperation : public Operation, public URLConnectionDelegate {
public:
    enum class State : int { Ready = 0, Executing = 1, Finished = 2 };

    static std::shared_ptr<VLQNetworkingOperation> operationWithRequest(std::shared_ptr<VLQNetworkingRequest> request);
    explicit VLQNetworkingOperation(std::shared_ptr<VLQNetworkingRequest> request);
    ~VLQNetworkingOperation() override;

    void start() override;
    void cancel() override;

    const std::shared_ptr<VLQNetworkingRequest>& request() const { return request_; }
    const std::optional<HTTPURLResponse>& response() const { return response_; }
    // Received bytes; none after a failure.
    const std::optional<std::vector<std::uint8_t>>& data() const { return data_; }
    // Decoded once, by the response's content type.
    const VLQBody& body();
    // -1 when the body is compressed or its length unknown; 0 before the response.
    std::int64_t contentLength();
    State state() const { return state_; }
    bool ready() const { return ready_; }
    bool executing() const { return executing_; }
    bool finished() const { return finished_; }
    bool cancelled() const { return cancelled_; }
    BackgroundTaskIdentifier backgroundTaskIdentifier() const { return backgroundTask_; }

    std::optional<URLRequest> connectionWillSendRequest(URLConnection& connection, const URLRequest& request,
                                                        const HTTPURLResponse* redirectResponse) override;
    void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponse& response) override;
    void connectionDidReceiveData(URLConnection& connection, std::span<const std::uint8_t> data) override;
    void connectionDidFinishLoading(URLConnection& connection) override;
    void connectionDidFailWithError(URLConnection& connection, const Error& error) override;

private:
    void setExecuting(bool executing);
    void setFinished(bool finished);
    void invokeCompletionForConnection(const Error* error);
    void startOnMainThread();

    std::recursive_mutex lock_;
    std::shared_ptr<VLQNetworkingRequest> request_;
    std::shared_ptr<URLConnection> connection_;
    std::optional<HTTPURLResponse> response_;
    std::optional<std::vector<std::uint8_t>> data_ = std::vector<std::uint8_t>{};
    std::optional<VLQBody> body_;
    std::optional<std::int64_t> contentLength_;
    State state_ = State::Ready;
    bool ready_ = true, executing_ = false, finished_ = false, cancelled_ = false;
    BackgroundTaskIdentifier backgroundTask_ = kInvalidBackgroundTask;
    ObserverToken memoryWarning_;
};

}  // namespace mugzap
