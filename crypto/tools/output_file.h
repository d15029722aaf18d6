#pragma once
// Where cwcrypt writes. Nothing reaches a named file unless the whole
// operation succeeds: output goes to a temporary file beside it (beside the
// file a symbolic link names, so the link stays) that replaces it at commit()
// and is removed otherwise. Output for standard output, a pipe or a device
// either streams straight there, or waits in an anonymous temporary file until
// commit() (for plaintext that must not appear before it was checked).

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/crypto/crypto.h"
#include "platform/runtime/error.h"

namespace mugzap::cwcrypt {

inline constexpr const char* kIOErrorDomain = "com.mugzap.cwcrypt.io";

class OutputFile {
public:
    // A file is replaced; a pipe or a device is written to, held until commit() when asked; a folder is an error.
    static Result<std::unique_ptr<OutputFile>> forPath(const std::string& path, bool holdUntilCommit);
    static Result<std::unique_ptr<OutputFile>> heldForStandardOutput();
    static std::unique_ptr<OutputFile> streamingToStandardOutput();

    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::optional<Error> write(ByteView bytes);
    // Puts the output in its place; without it, the destructor throws it away.
    std::optional<Error> commit();

private:
    enum class Kind { replacing, held, streaming };
    OutputFile(Kind kind, int fd, std::string temporaryPath, std::string targetPath);
    static Result<std::unique_ptr<OutputFile>> replacing(const std::string& path);
    static Result<std::unique_ptr<OutputFile>> held(int destination);

    Kind kind_;
    int fd_;
    // Where streaming and held output goes; closed with the OutputFile unless it is standard output.
    int destination_ = STDOUT_FILENO;
    std::string temporaryPath_;
    std::string targetPath_;
    bool committed_ = false;
};

}  // namespace mugzap::cwcrypt
