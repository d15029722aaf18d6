#pragma once
// Background tasks: a screen asks for time to finish work when the
// application leaves the foreground. A desktop application keeps running,
// so a task is only bookkeeping here, but handles behave as callers expect:
// each is distinct and valid until ended, and ending is idempotent.

#include <cstdint>
#include <functional>

namespace mugzap {

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

// The expiration handler is kept but never called: the time never runs out.
BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
void endBackgroundTask(BackgroundTaskIdentifier identifier);
// Tasks begun and not yet ended.
std::size_t runningBackgroundTasks();

}  // namespace mugzap
