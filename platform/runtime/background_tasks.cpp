/*
 * Keeps the process-wide table of background tasks behind one mutex. Each begin stores its
 * expiration handler under a fresh identifier, each end erases it, and the running count is the
 * table's size.
 */
#include "platform/runtime/background_tasks.h"

#include <atomic>
#include <map>
#include <mutex>

namespace mugzap {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<BackgroundTaskIdentifier, std::function<void()>> tasks;
    BackgroundTaskIdentifier next = 1;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Identifiers start at 1, so kInvalidBackgroundTask (0) is never handed out; ending an unknown
    // or already ended identifier erases nothing.
    const BackgroundTaskIdentifier id = r.next++;
    r.tasks.emplace(id, std::move(expirationHandler));
    return id;
}

void endBackgroundTask(BackgroundTaskIdentifier identifier) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.tasks.erase(identifier);
}

std::size_t runningBackgroundTasks() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.tasks.size();
}

}  // namespace mugzap
