/*
 * Sends the user to the sister app: the click is logged when analytics is given, then the sister
 * app's URL scheme is opened when the opener can open it. Otherwise its store id goes to the
 * callback; a null opener or an empty callback simply skips that step.
 */
#include "app/sister_app.h"

#include "analytics/usage_analytics.h"
#include "platform/host/url_opening.h"

namespace mugzap {

void openSisterApp(UrlOpener* urls, UsageAnalytics* analytics,
                   const std::function<void(const std::string&)>& switchToAppStoreWithItunesID) {
    if (analytics) analytics->logEvent("Clicked prompt for Mugtrade");
    if (urls && urls->canOpenURL(kSisterAppUrl)) urls->openURL(kSisterAppUrl);
    else if (switchToAppStoreWithItunesID) switchToAppStoreWithItunesID(kSisterAppItunesId);
}

}  // namespace mugzap
