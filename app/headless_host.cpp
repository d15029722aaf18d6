#include "app/headless_host.h"

namespace mugzap {

HeadlessHost::HeadlessHost(MainQueue& queue, Size windowSize)
    : queue_(queue), animator_(queue), window_(View::make(Rect({0, 0}, windowSize))) {}

}  // namespace mugzap
