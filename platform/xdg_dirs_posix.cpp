/*
 * Works out the per-user folders the program uses on POSIX systems. Base folders come from the XDG
 * environment variables when those hold absolute paths, otherwise from fixed places under the home
 * folder, with the application's folder appended. The pictures folder also consults
 * user-dirs.dirs.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/xdg_dirs.h"

namespace mugzap {

namespace {

constexpr const char* kApplicationFolder = "mugzap";

std::filesystem::path homeDirectory() {
    // Home is HOME when set and non-empty, then the password entry's folder, then the temporary
    // folder.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

// The rules say a relative value is invalid and must be ignored.
std::filesystem::path baseDirectory(const char* variable, const char* fallbackUnderHome) {
    // Only a value starting with '/' counts, so XDG_CACHE_HOME=cache falls back to ~/.cache.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return homeDirectory() / fallbackUnderHome;
}

// A folder named in user-dirs.dirs: lines like XDG_PICTURES_DIR="$HOME/Pictures", the value
// either absolute or relative to the home folder.
std::optional<std::filesystem::path> userDirectory(const std::string& key) {
    std::ifstream in(baseDirectory("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    const std::string prefix = key + "=\"";
    for (std::string line; std::getline(in, line);) {
        // The first line of the form KEY="..." with a closing quote wins. A missing file reads no
        // lines and gives nullopt, and a bare "$HOME" matches neither form below.
        if (!line.starts_with(prefix) || line.size() <= prefix.size() || line.back() != '"') continue;
        const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME/")) return homeDirectory() / value.substr(6);
        if (value.starts_with("/")) return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path configDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config") / kApplicationFolder; }

std::filesystem::path dataDirectory() { return baseDirectory("XDG_DATA_HOME", ".local/share") / kApplicationFolder; }

std::filesystem::path cacheDirectory() { return baseDirectory("XDG_CACHE_HOME", ".cache") / kApplicationFolder; }

std::filesystem::path picturesDirectory() {
    if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && *value == '/') return value;
    return userDirectory("XDG_PICTURES_DIR").value_or(homeDirectory() / "Pictures");
}

}  // namespace mugzap
