/*
 * Sends the push token, time zone and preferred hour to the backend once start-up has ended. The
 * request is skipped when the IDID, time zone and token equal those the last successful
 * registration stored in the user defaults. The stored values change only on a 2xx reply without
 * an error, so a failed attempt is retried by the next call.
 */
#include "sdk/core/vlq_push_notifications.h"

#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_private.h"
#include "sdk/core/vlq_queue_manager.h"

namespace mugzap {

void VLQPushNotifications::registerForPushNotificationsWithToken(
    const std::string& token, int atTime, std::function<void(std::optional<Error>)> completionHandler) {
    // Wraps the handler so that every exit can call completion directly, even when no handler was
    // given.
    auto completion = [handler = std::move(completionHandler)](std::optional<Error> error) {
        if (handler) handler(std::move(error));
    };
    // The outcome of the wait is not examined: a missing IDID stops the call in any case.
    context_.queueManager->waitForInitializationAndExecuteOnMainQueue(
        [this, token, atTime, completion](std::optional<Error>) {
            if (auto error = context_.pasteboard.validateIDID()) return completion(error);
            const std::string idid = context_.pasteboard.IDID();
            // Derived from the current local offset, so a move to another zone changes it and
            // forces a new registration.
            const std::string timezone = vlqTimeZoneText(localSecondsFromGMT());
            UserDefaults& defaults = context_.defaults;
            // All three values must match; the hour is not compared, so a new atTime alone sends
            // nothing.
            if (defaults.stringForKey(kPushRegistrationIDIDKey) == idid &&
                defaults.stringForKey(kPushRegistrationTimezoneKey) == timezone &&
                defaults.stringForKey(kPushRegistrationTokenKey) == token)
                return completion(std::nullopt);
            auto request = private_.jsonPost("fad/register_push",
                                             {{"timezone", timezone}, {"push_hour", atTime}, {"device_token", token}});
            context_.networking.fetchRequest(request, [this, idid, timezone, token,
                                                       completion](const VLQBody&, const HTTPURLResponse* response,
                                                                   const Error* error) {
                if (vlqSucceeded(response) && !error) {
                    UserDefaults& memory = context_.defaults;
                    // Written from the values captured before sending, so they describe what this
                    // request registered.
                    memory.setString(kPushRegistrationIDIDKey, idid);
                    memory.setString(kPushRegistrationTimezoneKey, timezone);
                    memory.setString(kPushRegistrationTokenKey, token);
                    (void)memory.synchronize();
                    return completion(std::nullopt);
                }
                // A transport error is passed through; otherwise the status, or 0 without a
                // response, becomes the HTTP error.
                if (error) return completion(*error);
                completion(VLQPrivate::genericHTTPErrorWithStatusCode(response ? response->statusCode : 0));
            });
        });
}

}  // namespace mugzap
