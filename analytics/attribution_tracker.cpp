/*
 * Records a JSON line in the tracker's log file for each successful start, with the time in
 * seconds since the epoch, the kind "start" and the advertiser ID. The key is only checked and is
 * never written. startTrackerWithAdvertiserId returns error 1 for malformed input and error 2 when
 * the log cannot be appended. It sets the started flag only after a successful append.
 */
#include "analytics/attribution_tracker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/storage/files.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {
constexpr const char* kAttributionErrorDomain = "com.mugzap.attribution";

// Empty text fails. Each char is passed as unsigned char so that bytes above 127 never reach the
// ctype test as negative values; for example, "12a" fails ::isdigit.
bool allOf(const std::string& text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}
}  // namespace

AttributionTracker& AttributionTracker::sharedManager() {
    const std::filesystem::path data = dataDirectory();
    // The data directory is looked up on every call, but only the first call builds the instance.
    // An empty directory leaves an empty log path, so every start then fails with error 2.
    static AttributionTracker instance(data.empty() ? data : data / "attribution.log");
    return instance;
}

AttributionTracker::AttributionTracker(std::filesystem::path logFile) : logFile_(std::move(logFile)) {}

std::optional<Error> AttributionTracker::startTrackerWithAdvertiserId(const std::string& advertiserId,
                                                                      const std::string& advertiserKey) {
    if (!allOf(advertiserId, ::isdigit) || !allOf(advertiserKey, ::isxdigit))
        return Error{kAttributionErrorDomain, 1, "The advertiser ID or key is malformed."};
    const auto now = std::chrono::system_clock::now();
    const nlohmann::json line = {{"time", std::chrono::duration<double>(now.time_since_epoch()).count()},
                                 {"kind", "start"},
                                 {"advertiser", advertiserId}};
    std::lock_guard lock(mutex_);
    // A non-empty result from appendToPrivateFile counts as a failed write. The mutex serialises
    // the append and the change to started_.
    if (logFile_.empty() || appendToPrivateFile(logFile_, line.dump() + '\n'))
        return Error{kAttributionErrorDomain, 2, "The attribution log cannot be written."};
    started_ = true;
    return std::nullopt;
}

}  // namespace mugzap
