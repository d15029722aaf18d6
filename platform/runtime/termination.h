#pragma once
// SIGTERM, taken on the main queue instead of ending the process on the spot:
// the handler quits in order, so that what is kept for the exit (the user
// defaults' unsaved changes, say) is written. For processes that run the main queue.

#include <functional>

namespace mugzap {

// From now on every SIGTERM calls handler on the main thread.
void handleTerminationSignal(std::function<void()> handler);

}  // namespace mugzap
