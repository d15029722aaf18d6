#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

constexpr const char* kApplicationFolder = "mugzap";

// Empty when the user has none. The temporary folder is no stand-in: anyone can
// make folders there first and have us keep our files in theirs.
std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir == '/')
        return entry->pw_dir;
    return {};
}

// The rules say a relative value is invalid and must be ignored.
std::filesystem::path baseDirectory(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const std::filesystem::path home = homeDirectory();
    return home.empty() ? home : home / fallbackUnderHome;
}

// The application's folder in a base folder; none without a base.
std::filesystem::path applicationFolder(const std::filesystem::path& base) {
    return base.empty() ? base : base / kApplicationFolder;
}

// A folder named in user-dirs.dirs: lines like XDG_PICTURES_DIR="$HOME/Pictures", the value
// either absolute or relative to the home folder.
std::optional<std::filesystem::path> userDirectory(const std::string& key) {
    const std::filesystem::path config = baseDirectory("XDG_CONFIG_HOME", ".config");
    if (config.empty()) return std::nullopt;
    std::ifstream in(config / "user-dirs.dirs");
    const std::string prefix = key + "=\"";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(prefix) || line.size() <= prefix.size() || line.back() != '"') continue;
        const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME/") && !homeDirectory().empty()) return homeDirectory() / value.substr(6);
        if (value.starts_with("/")) return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path configDirectory() { return applicationFolder(baseDirectory("XDG_CONFIG_HOME", ".config")); }

std::filesystem::path dataDirectory() { return applicationFolder(baseDirectory("XDG_DATA_HOME", ".local/share")); }

std::filesystem::path cacheDirectory() { return applicationFolder(baseDirectory("XDG_CACHE_HOME", ".cache")); }

std::filesystem::path picturesDirectory() {
    if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && *value == '/') return value;
    if (auto named = userDirectory("XDG_PICTURES_DIR")) return *named;
    const std::filesystem::path home = homeDirectory();
    return home.empty() ? home : home / "Pictures";
}

}  // namespace mugzap
