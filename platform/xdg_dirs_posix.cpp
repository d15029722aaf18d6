#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/xdg_dirs.h"

namespace mugzap {

namespace {

constexpr const char* kApplicationFolder = "mugzap";

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

// The rules say a relative value is invalid and must be ignored.
std::filesystem::path baseDirectory(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return homeDirectory() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path configDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config") / kApplicationFolder; }

std::filesystem::path dataDirectory() { return baseDirectory("XDG_DATA_HOME", ".local/share") / kApplicationFolder; }

std::filesystem::path cacheDirectory() { return baseDirectory("XDG_CACHE_HOME", ".cache") / kApplicationFolder; }

}  // namespace mugzap
