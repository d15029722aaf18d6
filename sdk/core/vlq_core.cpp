/*
 * Holds the SDK's core state and request headers. The constructor puts the build, identity, time
 * zone, device and locale headers on the shared networking client; the setters add the app,
 * secret, debug and session headers only when the value changes. initializeWithAppID sets the
 * queue manager to initializing and posts the app-start report. On the reply it either sets the
 * state to failed or stores the returned identity, records the app and sets the state to
 * initialized. hasBeenInitialized stays false, logging an error, until that reply succeeds.
 */
#include "sdk/core/vlq_core.h"

#include <chrono>
#include <cstdio>

#include "platform/crypto/crypto.h"
#include "platform/runtime/console.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_device_uid.h"
#include "sdk/core/vlq_error.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_private.h"
#include "sdk/core/vlq_queue_manager.h"

namespace mugzap {

VLQCore::VLQCore(VLQContext& context, VLQPrivate& priv) : context_(context), private_(priv) {
    VLQNetworking& networking = context_.networking;
    networking.addHeaderWithKey("X-Velqor-Build", VLQDevice::sdkBuild());
    // The stored IDID at construction time; readStartUpReply replaces this header when the backend
    // hands out a new one.
    networking.addHeaderWithKey("X-Velqor-Idid", context_.pasteboard.IDID());
    networking.addHeaderWithKey("X-Velqor-Timezone", vlqTimeZoneText(localSecondsFromGMT()));
    networking.addHeaderWithKey("X-Velqor-Device", context_.device.deviceHeader());
    networking.addHeaderWithKey("X-Velqor-Locale", context_.device.localeHeader());
}

void VLQCore::setAppID(const std::string& appID) {
    // An unchanged value returns early, so calling initialisation again does not rewrite the
    // header.
    if (appID == appID_) return;
    appID_ = appID;
    context_.networking.addHeaderWithKey("X-Velqor-App", appID_);
}

void VLQCore::setAppSecret(const std::string& appSecret) {
    if (appSecret == appSecret_) return;
    appSecret_ = appSecret;
    context_.networking.addHeaderWithKey("X-Velqor-Secret", appSecret_);
}

void VLQCore::setDebugMode(bool debugMode) {
    if (debugMode == debugMode_) return;
    debugMode_ = debugMode;
    // The debug header is only present while debug mode is on and is removed when it is turned
    // off.
    if (debugMode_) context_.networking.addHeaderWithKey("X-Velqor-Debug", "true");
    else context_.networking.removeHeaderWithKey("X-Velqor-Debug");
}

const std::string& VLQCore::sessionID() {
    // Made on first use and kept for this object's lifetime, so every call to initializeSession
    // sends the same ID.
    if (!sessionID_) sessionID_ = generateSessionID();
    return *sessionID_;
}

std::string VLQCore::generateSessionID() {
    char now[64];
    std::snprintf(now, sizeof now, "%f",
                  std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::string text = now;
    auto digest = md5(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // A failed digest or random draw falls back to zero bytes, so an ID is always produced.
    const Bytes first = digest ? digest.value() : Bytes(16);
    auto random = randomBytes(8);
    const Bytes second = random ? random.value() : Bytes(8);
    // The ID joins eight bytes of the time's digest with eight random bytes.
    return vlqHex(first.data(), 8) + vlqHex(second.data(), 8);
}

void VLQCore::initializeSession() { context_.networking.addHeaderWithKey("X-Velqor-Session", sessionID()); }

bool VLQCore::hasBeenInitialized() const {
    if (!initialized_) VLQ_LOG("ERROR: The SDK has not been correctly initialized.");
    return initialized_;
}

Error VLQCore::initializationError() {
    return vlqError(kVLQErrorNotInitialized, "The SDK has not yet finished initializing.");
}

void VLQCore::initializeWithAppID(const std::string& appID, const std::string& appSecret,
                                  Completion completionHandler) {
    // The state changes before any request, so the queue manager reports initializing for the
    // whole round trip.
    context_.queueManager->setState(VLQQueueManager::kInitializing);
    setAppID(appID);
    setAppSecret(appSecret);
    // The session header is set before the app-start post is built and sent.
    initializeSession();

    VLQPasteboard& identity = context_.pasteboard;
    if (identity.validateIDID()) VLQ_LOG("Device is not registered yet");
    else VLQ_LOG("Device is already registered");
    if (identity.hasInstalledAppWithID(appID_)) VLQ_LOG("App is already registered");
    else VLQ_LOG("App is not registered yet");
    VLQ_LOG("Initializing...");

    const VLQDevice& device = context_.device;
    // Linux has no advertising-identifier service, so the three advertising parameters stay out.
    auto request = private_.jsonPost("track/app_start", {{"device_uid", context_.deviceUID.value()},
                                                         {"device_name", device.deviceName()},
                                                         {"device_type", device.deviceClass()},
                                                         {"system_version", device.systemVersion()},
                                                         {"system_build", device.systemBuild().value_or("")},
                                                         {"device_locale", device.localeIdentifier()},
                                                         {"device_language", device.languageCode()},
                                                         {"mac", device.macAddress()},
                                                         {"sdk_build", VLQDevice::sdkBuild()}});
    // The reply handler captures this, so the core must outlive the request.
    context_.networking.fetchRequest(request, [this, completion =
                                                         std::move(completionHandler)](const VLQBody& body,
                                                                                       const HTTPURLResponse* response,
                                                                                       const Error* error) {
        if (error) {
            VLQ_LOG("ERROR: HTTP %d: %s", response ? response->statusCode : 0, vlqBodyText(body).c_str());
            // On failure initialized_ stays false, nothing is saved or recorded, and the
            // completion gets the error.
            context_.queueManager->setState(VLQQueueManager::kFailed);
            if (completion) completion(*error);
            return;
        }
        // The reply is read before saveValues, so a new IDID from the backend is among the values
        // saved.
        readStartUpReply(body);
        context_.pasteboard.saveValues();
        // Set before the state changes, so anything reacting to the initialized state finds
        // hasBeenInitialized true.
        initialized_ = true;
        context_.pasteboard.addAppWithID(appID_);
        context_.queueManager->setState(VLQQueueManager::kInitialized);
        if (completion) completion(std::nullopt);
    });
}

void VLQCore::readStartUpReply(const VLQBody& body) {
    const auto* reply = std::get_if<nlohmann::json>(&body);
    // A reply that is not an object changes nothing here, yet the caller still treats the start-up
    // as a success.
    if (!reply || !reply->is_object()) {
        VLQ_LOG("WARNING: The start-up reply is not a JSON object; the stored identity is kept.");
        return;
    }
    const auto idid = reply->find("idid");
    if (idid == reply->end() || !idid->is_string()) {
        VLQ_LOG("WARNING: The start-up reply holds no IDID text; the stored identity is kept.");
    } else if (const std::string text = *idid; !text.empty() && text != context_.pasteboard.IDID()) {
        context_.pasteboard.setIDID(text);
        context_.networking.addHeaderWithKey("X-Velqor-Idid", text);
    }
    // user_registered is only taken when it is a JSON boolean; any other type leaves the stored
    // flag unchanged.
    if (const auto registered = reply->find("user_registered"); registered != reply->end() && registered->is_boolean())
        context_.pasteboard.setUserRegistered(*registered);
}

}  // namespace mugzap
