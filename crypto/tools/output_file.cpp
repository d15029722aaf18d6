#include "crypto/tools/output_file.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "platform/storage/files.h"

namespace mugzap::cwcrypt {

namespace {

Error ioError(const std::string& what, int err) { return Error{kIOErrorDomain, err, what + ": " + std::strerror(err)}; }

std::string randomSuffix() {
    auto bytes = randomBytes(6);
    static const char kDigits[] = "0123456789abcdef";
    std::string suffix;
    for (std::uint8_t byte : bytes ? bytes.value() : Bytes(6, 0)) {
        suffix += kDigits[byte >> 4];
        suffix += kDigits[byte & 15];
    }
    return suffix;
}

// Writes of this size keep the kernel's copy into the page cache in the CPU cache.
constexpr std::size_t kWriteSlice = 64 * 1024;

std::optional<Error> writeAll(int fd, ByteView bytes, const std::string& name) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), kWriteSlice));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ioError("cannot write " + name, errno);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

// Copies a whole regular file to fd, by sendfile where the kernel allows it.
std::optional<Error> copyTo(int to, int from) {
    if (::lseek(from, 0, SEEK_SET) < 0) return ioError("cannot rewind the held output", errno);
    for (;;) {
        ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
        if (n == 0) return std::nullopt;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == ENOSYS) break;
        return ioError("cannot write the output", errno);
    }
    Bytes buffer(1 << 20);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ioError("cannot read the held output", errno);
        if (n == 0) return std::nullopt;
        if (auto error = writeAll(to, ByteView(buffer).first(static_cast<std::size_t>(n)), "the output")) return error;
    }
}

// The temporary file a signal must not leave behind. A signal handler can only
// reach it through static storage; one output file exists at a time.
char gTemporaryToRemove[4096];
volatile std::sig_atomic_t gRemoveOnSignal = 0;

extern "C" void removeTemporaryAndDie(int signal) {
    if (gRemoveOnSignal) ::unlink(gTemporaryToRemove);
    // Then die of the signal as if nobody had caught it, so that the caller sees which.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeOnSignal(const std::string& temporary) {
    if (temporary.size() >= sizeof gTemporaryToRemove) return;
    std::memcpy(gTemporaryToRemove, temporary.c_str(), temporary.size() + 1);
    gRemoveOnSignal = 1;
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller had us ignore (nohup, a background job's SIGINT) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

// The mode the output ends with: that of the file it replaces, else a new file's.
mode_t finalMode(const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    return 0666 & ~static_cast<mode_t>(currentUmask());
}

}  // namespace

OutputFile::OutputFile(Kind kind, int fd, std::string temporaryPath, std::string targetPath)
    : kind_(kind), fd_(fd), temporaryPath_(std::move(temporaryPath)), targetPath_(std::move(targetPath)) {}

Result<std::unique_ptr<OutputFile>> OutputFile::forPath(const std::string& path, bool holdUntilCommit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return replacing(linkTarget(path).string());
    if (S_ISDIR(info.st_mode)) return ioError("cannot write over the folder " + path, EISDIR);
    // A pipe or a device: renaming over it would destroy it.
    const int fd = openPipeOrDevice(path);
    if (fd < 0) return ioError((errno == ENXIO ? "nobody reads " : "cannot open ") + path, errno);
    if (holdUntilCommit) {
        auto output = held(fd);
        if (!output) ::close(fd);
        return output;
    }
    auto output = std::unique_ptr<OutputFile>(new OutputFile(Kind::streaming, fd, "", path));
    output->destination_ = fd;
    return output;
}

Result<std::unique_ptr<OutputFile>> OutputFile::replacing(const std::string& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = path + ".cwcrypt-" + randomSuffix();
        // Plaintext that is not checked yet is the user's alone; never over an existing file.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            removeOnSignal(temporary);
            return std::unique_ptr<OutputFile>(new OutputFile(Kind::replacing, fd, temporary, path));
        }
        if (errno != EEXIST) return ioError("cannot create a file beside " + path, errno);
    }
    return ioError("cannot create a file beside " + path, EEXIST);
}

Result<std::unique_ptr<OutputFile>> OutputFile::heldForStandardOutput() { return held(STDOUT_FILENO); }

Result<std::unique_ptr<OutputFile>> OutputFile::held(int destination) {
    std::error_code ignored;
    std::string directory = std::filesystem::temp_directory_path(ignored).string();
    if (directory.empty()) directory = "/tmp";
    // An unnamed file vanishes with the process, whatever ends it.
    int fd = ::open(directory.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    auto made = [&] {
        auto output = std::unique_ptr<OutputFile>(new OutputFile(Kind::held, fd, "", ""));
        output->destination_ = destination;
        return output;
    };
    if (fd >= 0) return made();
    std::string name = directory + "/cwcrypt-" + randomSuffix();
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return ioError("cannot create a temporary file in " + directory, errno);
    ::unlink(name.c_str());
    return made();
}

std::unique_ptr<OutputFile> OutputFile::streamingToStandardOutput() {
    return std::unique_ptr<OutputFile>(new OutputFile(Kind::streaming, STDOUT_FILENO, "", ""));
}

OutputFile::~OutputFile() {
    if (kind_ != Kind::streaming && fd_ >= 0) ::close(fd_);
    if (kind_ != Kind::replacing && destination_ != STDOUT_FILENO) ::close(destination_);
    if (kind_ == Kind::replacing && !committed_) ::unlink(temporaryPath_.c_str());
    if (kind_ == Kind::replacing) gRemoveOnSignal = 0;
}

std::optional<Error> OutputFile::write(ByteView bytes) {
    return writeAll(fd_, bytes, kind_ == Kind::replacing ? targetPath_ : "the output");
}

std::optional<Error> OutputFile::commit() {
    switch (kind_) {
        case Kind::streaming: return std::nullopt;
        case Kind::held: return copyTo(destination_, fd_);
        case Kind::replacing: {
            int fd = fd_;
            fd_ = -1;
            if (::fchmod(fd, finalMode(targetPath_)) != 0) {
                const int err = errno;
                ::close(fd);
                return ioError("cannot write " + targetPath_, err);
            }
            if (::close(fd) != 0) return ioError("cannot write " + targetPath_, errno);
            if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0)
                return ioError("cannot write " + targetPath_, errno);
            committed_ = true;
            gRemoveOnSignal = 0;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace mugzap::cwcrypt
