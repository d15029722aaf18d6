#pragma once
// Whole-file reads and writes. Writes to a file go through a temporary file
// beside the target (beside the file a symbolic link names, so the link stays)
// that is renamed over it at the end, so a failure never leaves a partial file
// behind. Pipes and devices are written straight through; a folder is an error.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kFileErrorDomain = "com.mugzap.file";

Result<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);

// Who may read what a write leaves behind.
enum class FileAccess {
    // An existing file keeps its mode; a new one is 0666 less the umask.
    userDefault,
    // 0600, whatever was there before.
    ownerOnly,
};

// Returns the error that stopped the write, if any.
std::optional<Error> writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                         FileAccess access = FileAccess::userDefault);

// The same for a file that must not exist yet: an existing file is left as it
// is and the error has the code EEXIST.
std::optional<Error> writeNewFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                            FileAccess access = FileAccess::userDefault);

// The file a chain of symbolic links ends at, which need not exist yet (a dangling
// link names the file to make); path itself when it is no link. A temporary file
// that is to replace path goes beside this, so that the links stay links.
std::filesystem::path linkTarget(std::filesystem::path path);

// Opens a pipe or a device to write to, or returns -1 with errno set: ENXIO when
// nobody reads the pipe, even after a few seconds.
int openPipeOrDevice(const std::filesystem::path& path);

// Writes the bytes to standard output, as a command does for the output "-".
std::optional<Error> writeStandardOutput(std::span<const std::uint8_t> bytes);

// Makes path's folder (0700) and the file itself if they are missing, and leaves
// both, and the journals of a database at path, readable by the user alone.
std::optional<Error> makePrivateFile(const std::filesystem::path& path);

// Appends text to the file, made if missing; the file is left readable by the user
// alone, like every file of the user's own data.
std::optional<Error> appendToPrivateFile(const std::filesystem::path& path, std::string_view text);

// The process's umask, read without changing it.
unsigned currentUmask();

}  // namespace mugzap
