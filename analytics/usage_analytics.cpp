/*
 * Appends one JSON line to a log file for each session start, event or error. Each line holds the
 * time in seconds since the epoch, a kind, a name and, for errors only, a detail text. Every
 * public method builds its line through append, which holds the mutex during the write so that
 * lines from several threads are written one after another.
 */
#include "analytics/usage_analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "platform/storage/files.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

UsageAnalytics& UsageAnalytics::sharedInstance() {
    // Without a folder of the user's own there is no log.
    const std::filesystem::path data = dataDirectory();
    static UsageAnalytics instance(data.empty() ? data : data / "analytics.log");
    return instance;
}

UsageAnalytics::UsageAnalytics(std::filesystem::path logFile) : logFile_(std::move(logFile)) {}

void UsageAnalytics::startSession(const std::string& key) { append("session", key, {}); }

void UsageAnalytics::logEvent(const std::string& name) { append("event", name, {}); }

void UsageAnalytics::logError(const std::string& name, const std::string& message, const Error& error) {
    // The detail joins the message and the error. For example, "Crash!" with
    // Error{"com.mugzap.error", 0, "unknown exception"} gives "Crash! (com.mugzap.error 0: unknown
    // exception)".
    append("error", name,
           message + " (" + error.domain + " " + std::to_string(error.code) + ": " + error.description + ")");
}

void UsageAnalytics::logError(const std::string& name, const std::string& message, const std::exception& exception) {
    append("error", name, message + " (" + exception.what() + ")");
}

void UsageAnalytics::append(const std::string& kind, const std::string& name, const std::string& detail) {
    const auto now = std::chrono::system_clock::now();
    nlohmann::json line = {{"time", std::chrono::duration<double>(now.time_since_epoch()).count()},
                           {"kind", kind},
                           {"name", name}};
    // Only errors pass a detail, so session and event lines carry no detail key at all.
    if (!detail.empty()) line["detail"] = detail;
    std::lock_guard lock(mutex_);
    // Analytics never stop the application: a log that cannot be written is skipped.
    if (!logFile_.empty()) (void)appendToPrivateFile(logFile_, line.dump() + '\n');
}

}  // namespace mugzap
