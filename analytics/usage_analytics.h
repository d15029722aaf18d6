#pragma once
// Usage analytics: sessions, named events and errors, kept in a local log
// (one JSON object a line, in the data folder). Nothing leaves the machine.

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

class UsageAnalytics {
public:
    // The process-wide instance, logging to analytics.log in the data folder.
    static UsageAnalytics& sharedInstance();
    explicit UsageAnalytics(std::filesystem::path logFile);

    void startSession(const std::string& key);
    void logEvent(const std::string& name);
    void logError(const std::string& name, const std::string& message, const Error& error);
    void logError(const std::string& name, const std::string& message, const std::exception& exception);

    const std::filesystem::path& logFile() const { return logFile_; }

private:
    void append(const std::string& kind, const std::string& name, const std::string& detail);

    std::filesystem::path logFile_;
    std::mutex mutex_;
};

}  // namespace mugzap
