#pragma once
// The application's bundled resources (artwork, sounds), found by name and
// type in the installed data folder or, when running from a build tree, in
// the source tree's assets folder.

#include <filesystem>
#include <string>

namespace mugzap {

// The file "name.type", or an empty path when no resource folder has it.
std::filesystem::path pathForResource(const std::string& name, const std::string& type);

}  // namespace mugzap
