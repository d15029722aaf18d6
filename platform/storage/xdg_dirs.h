#pragma once
// The per-user folders of the XDG base directory rules, each with the
// application's own subfolder. Tests point the variables at temporary folders.

#include <filesystem>

namespace mugzap {

// Each folder is an empty path when neither its variable nor a home folder names one:
// callers then keep nothing rather than fall back on a folder others could make.

// $XDG_CONFIG_HOME/mugzap, or ~/.config/mugzap when the variable is unset or relative.
std::filesystem::path configDirectory();
// $XDG_DATA_HOME/mugzap, or ~/.local/share/mugzap when the variable is unset or relative.
std::filesystem::path dataDirectory();
// $XDG_CACHE_HOME/mugzap, or ~/.cache/mugzap when the variable is unset or relative.
std::filesystem::path cacheDirectory();

// The user's pictures folder itself (no application subfolder): $XDG_PICTURES_DIR,
// else the one user-dirs.dirs in the config home names, else ~/Pictures.
std::filesystem::path picturesDirectory();

}  // namespace mugzap
