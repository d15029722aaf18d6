#pragma once
// The SDK's facades over one context: VLQCore, VLQPrivate,
// VLQPushNotifications and VLQUser. The app reaches the shared one; tests
// make their own.

#include "sdk/core/vlq_context.h"
#include "sdk/core/vlq_core.h"
#include "sdk/core/vlq_private.h"
#include "sdk/core/vlq_push_notifications.h"
#include "sdk/core/vlq_user.h"

namespace mugzap {

class VLQSdk {
public:
    explicit VLQSdk(VLQContext context);
    // Over the shared HTTP client, identity, DeviceUID, device and user defaults; made on first use.
    static VLQSdk& sharedInstance();
    VLQSdk(const VLQSdk&) = delete;
    VLQSdk& operator=(const VLQSdk&) = delete;

    VLQContext& context() { return context_; }
    VLQCore& core() { return core_; }
    VLQPrivate& privateCalls() { return private_; }
    VLQPushNotifications& push() { return push_; }
    VLQUser& user() { return user_; }

private:
    VLQContext context_;
    VLQPrivate private_;
    VLQCore core_;
    VLQPushNotifications push_;
    VLQUser user_;
};

}  // namespace mugzap
