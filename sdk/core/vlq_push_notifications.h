#pragma once
// Registers the device's push token with the maker's backend, once per
// change: the IDID, time zone and token last sent are kept in the user
// defaults, and the same three again send nothing.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/error.h"
#include "sdk/core/vlq_context.h"

namespace mugzap {

class VLQPrivate;

inline constexpr const char* kPushRegistrationIDIDKey = "PushRegistrationIDID";
inline constexpr const char* kPushRegistrationTimezoneKey = "PushRegistrationTimezone";
inline constexpr const char* kPushRegistrationTokenKey = "PushRegistrationToken";

class VLQPushNotifications {
public:
    VLQPushNotifications(VLQContext& context, VLQPrivate& priv) : context_(context), private_(priv) {}

    // atTime is the preferred hour of the day for pushes; the handler runs on the main thread.
    void registerForPushNotificationsWithToken(const std::string& token, int atTime,
                                               std::function<void(std::optional<Error>)> completionHandler);

private:
    VLQContext& context_;
    VLQPrivate& private_;
};

}  // namespace mugzap
