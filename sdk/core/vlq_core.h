#pragma once
// The SDK's start-up: the app's ID and secret, the session ID, the headers
// every SDK request carries, and the start-up request whose reply brings the
// device's IDID. Calls made before start-up ends wait in the gate
// (VLQQueueManager) and go on when it succeeds or fails.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/error.h"
#include "sdk/core/vlq_context.h"
#include "sdk/core/vlq_networking_request.h"

namespace mugzap {

class VLQPrivate;

class VLQCore {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    // Registers the build, IDID, time-zone, device and locale headers.
    VLQCore(VLQContext& context, VLQPrivate& priv);

    // Handler on the main thread, with the transport error when start-up could not reach the backend.
    void initializeWithAppID(const std::string& appID, const std::string& appSecret, Completion completionHandler);
    const std::string& appID() const { return appID_; }
    void setAppID(const std::string& appID);
    const std::string& appSecret() const { return appSecret_; }
    void setAppSecret(const std::string& appSecret);
    // 32 lower-case hex digits, made on first read and kept for the process.
    const std::string& sessionID();
    bool isInitialized() const { return initialized_; }
    // isInitialized, with a console line when false.
    bool hasBeenInitialized() const;
    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool debugMode);
    void initializeSession();
    static Error initializationError();

    static std::string generateSessionID();

private:
    // Takes a new IDID and the user-registered flag from the start-up reply; anything else is logged and ignored.
    void readStartUpReply(const VLQBody& body);

    VLQContext& context_;
    VLQPrivate& private_;
    std::string appID_, appSecret_;
    std::optional<std::string> sessionID_;
    bool initialized_ = false;
    bool debugMode_ = false;
};

}  // namespace mugzap
