#pragma once
// The application's bundled resources (artwork, sounds), found by name and
// type in the installed data folder or, when running from a build tree, in
// the source tree's assets folder.

#include <filesystem>
#include <string>

namespace mugzap {

// The file "name.type", or an empty path when no resource folder has it.
std::filesystem::path pathForResource(const std::string& name, const std::string& type);
// The bundled folder of that name (the drawn icons, say), looked for as files are; empty when there is none.
std::filesystem::path pathForResourceFolder(const std::string& name);

}  // namespace mugzap
