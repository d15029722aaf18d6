#pragma once
// Attribution tracking: remembers that the application started tracking, with
// its advertiser ID, in a local log (one JSON object a line, in the data
// folder). Nothing leaves the machine.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

class AttributionTracker {
public:
    static AttributionTracker& sharedManager();
    explicit AttributionTracker(std::filesystem::path logFile);

    // Starts tracking; an error when the log cannot be written or the ID and key are malformed.
    std::optional<Error> startTrackerWithAdvertiserId(const std::string& advertiserId,
                                                      const std::string& advertiserKey);
    bool isStarted() const { return started_; }

private:
    std::filesystem::path logFile_;
    std::mutex mutex_;
    bool started_ = false;
};

}  // namespace mugzap
