#pragma once
// Whole-file reads and writes. Writes go through a temporary file beside the
// target that is renamed over it at the end, so a failure never leaves a
// partial file behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/error.h"

namespace mugzap {

inline constexpr const char* kFileErrorDomain = "com.mugzap.file";

Result<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);

// Returns the error that stopped the write, if any.
std::optional<Error> writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The same for a file that must not exist yet: an existing file is left as it
// is and the error has the code EEXIST.
std::optional<Error> writeNewFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace mugzap
