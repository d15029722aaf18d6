#pragma once
// Reading a whole bzip2-compressed file, as some distributions ship data files.

#include <filesystem>
#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

Result<std::string> readBzip2File(const std::filesystem::path& path);

}  // namespace mugzap
