/*
 * Builds the SDK's facades in member order over one context that they all reference.
 */
#include "sdk/core/vlq_sdk.h"

#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_device_uid.h"
#include "sdk/core/vlq_networking.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_queue_manager.h"

namespace mugzap {

// context_ is declared first so that it exists before the facades take references to it, and
// private_ comes before the facades that take it.
VLQSdk::VLQSdk(VLQContext context)
    : context_(std::move(context)),
      private_(context_),
      core_(context_, private_),
      push_(context_, private_),
      user_(context_, private_) {
    // Linked only after core_ is built, because private_ is constructed before it.
    private_.setCore(core_);
}

VLQSdk& VLQSdk::sharedInstance() {
    static VLQSdk shared(VLQContext{VLQNetworking::sharedInstance(), VLQPasteboard::sharedInstance(),
                                    VLQDeviceUID::sharedInstance(), VLQDevice::sharedInstance(), standardUserDefaults(),
                                    VLQQueueManager::sharedInstance()});
    return shared;
}

}  // namespace mugzap
