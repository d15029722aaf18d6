/*
 * Passes each call to the matching part of the shared maker SDK: core start-up, push registration,
 * and the social-network token shared with sister apps.
 */
#include "app/maker_sdk.h"

#include "sdk/core/vlq_sdk.h"

namespace mugzap {

void MakerSdk::start(std::function<void()> done) {
    // Any start-up error is dropped, so done runs on success and failure alike.
    sdk_.core().initializeWithAppID(kMakerSdkAppID, kMakerSdkAppSecret, [done = std::move(done)](std::optional<Error>) {
        // An empty done is allowed and skipped.
        if (done) done();
    });
}

bool MakerSdk::isInitialized() const { return sdk_.core().isInitialized(); }

void MakerSdk::registerForPushNotificationsWithToken(const std::string& token, int atTime,
                                                     std::function<void(std::optional<Error>)> completion) {
    sdk_.push().registerForPushNotificationsWithToken(token, atTime, std::move(completion));
}

std::optional<std::string> MakerSdk::sharedFacebookToken() const { return sdk_.user().velqorFacebookToken(); }

void MakerSdk::registerFacebookToken(const std::string& token, std::function<void(std::optional<Error>)> completion) {
    sdk_.user().registerVelqorFacebookToken(token, std::move(completion));
}

}  // namespace mugzap
