/*
 * Builds the headless host and hands out screen contexts that share its queue, animator, alerts,
 * URL recorder and silent audio.
 */
#include "app/headless_host.h"

namespace mugzap {

HeadlessHost::HeadlessHost(MainQueue& queue, Size windowSize)
    : queue_(queue), animator_(queue), window_(View::make(Rect({0, 0}, windowSize))) {}

ScreenContext HeadlessHost::screenContext(UserDefaults* defaults, UsageAnalytics* analytics) {
    return ScreenContext::of(queue_, animator_, alerts_, urls_, &audio_, defaults, analytics);
}

}  // namespace mugzap
