#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/storage/files.h"

namespace mugzap {

namespace {

Error fileError(const std::filesystem::path& path, const std::string& what, int err) {
    return Error{kFileErrorDomain, err, what + " " + path.string() + ": " + std::strerror(err)};
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : name_(target.string() + ".XXXXXX") {
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void commit() { committed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

Result<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fileError(path, "Cannot open", errno ? errno : ENOENT);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return fileError(path, "Cannot read", errno ? errno : EIO);
    return bytes;
}

namespace {

// Writes the bytes into a temporary file beside path, then renames it over path, or links it
// to path when an existing file must stay (link fails when the name is taken, even by a file
// that appeared meanwhile); the temporary name then goes with the TemporaryFile.
// The mode the written file ends with.
mode_t modeFor(const std::filesystem::path& path, FileAccess access, bool replaceExisting) {
    if (access == FileAccess::ownerOnly) return 0600;
    struct stat existing {};
    if (replaceExisting && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0666 & ~static_cast<mode_t>(currentUmask());
}

std::optional<Error> writeAll(int fd, std::span<const std::uint8_t> bytes, const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fileError(path, "Cannot write", errno);
        written += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

std::optional<Error> writeThroughTemporaryFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                               FileAccess access, bool replaceExisting) {
    TemporaryFile temp(path);
    if (temp.fd() < 0) return fileError(path, "Cannot create a file beside", errno);
    if (auto error = writeAll(temp.fd(), bytes, path)) return error;
    // Files made by mkstemp are private; the user's umask or the replaced file's mode says otherwise.
    if (::fchmod(temp.fd(), modeFor(path, access, replaceExisting)) != 0) return fileError(path, "Cannot write", errno);
    if (::fsync(temp.fd()) != 0) return fileError(path, "Cannot write", errno);
    if (!temp.close()) return fileError(path, "Cannot write", errno);
    if (replaceExisting) {
        if (::rename(temp.name().c_str(), path.c_str()) != 0) return fileError(path, "Cannot write", errno);
        temp.commit();
    } else if (::link(temp.name().c_str(), path.c_str()) != 0) {
        return fileError(path, "Cannot write", errno);
    }
    return std::nullopt;
}

}  // namespace

int openPipeOrDevice(const std::filesystem::path& path) {
    // A socket cannot be opened at all; say so at once.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // A plain open of a pipe nobody reads would wait forever; a reader started just
    // before us (cat fifo & mugzap ... -o fifo) gets five seconds to open its end.
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || attempt == 100) return -1;
        ::usleep(50'000);
    }
}

std::filesystem::path linkTarget(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;  // a loop: the write fails on it with ELOOP
}

namespace {

// Pipes, terminals and devices take the bytes as they come: there is no file to replace,
// and renaming over one would destroy the pipe or the device node.
std::optional<Error> writeStraightThrough(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const int fd = openPipeOrDevice(path);
    if (fd < 0) return fileError(path, errno == ENXIO ? "Nobody reads" : "Cannot open", errno);
    auto error = writeAll(fd, bytes, path);
    if (::close(fd) != 0 && !error) error = fileError(path, "Cannot write", errno);
    return error;
}

}  // namespace

std::optional<Error> writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                         FileAccess access) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return fileError(path, "Cannot write over the folder", EISDIR);
        if (!S_ISREG(info.st_mode)) return writeStraightThrough(path, bytes);
    }
    return writeThroughTemporaryFile(linkTarget(path), bytes, access, true);
}

std::optional<Error> writeStandardOutput(std::span<const std::uint8_t> bytes) {
    return writeAll(STDOUT_FILENO, bytes, "standard output");
}

std::optional<Error> writeNewFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                            FileAccess access) {
    return writeThroughTemporaryFile(path, bytes, access, false);
}

std::optional<Error> makePrivateFile(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fileError(folder, "Cannot create", error.value());
    if (::chmod(folder.c_str(), 0700) != 0) return fileError(folder, "Cannot protect", errno);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fileError(path, "Cannot create", errno);
    const bool isPrivate = ::fchmod(fd, 0600) == 0;
    const int err = errno;
    ::close(fd);
    if (!isPrivate) return fileError(path, "Cannot protect", err);
    for (const char* journal : {"-wal", "-shm", "-journal"}) ::chmod((path.string() + journal).c_str(), 0600);
    return std::nullopt;
}

std::optional<Error> appendToPrivateFile(const std::filesystem::path& path, std::string_view text) {
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if (made) return fileError(path.parent_path(), "Cannot create", made.value());
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fileError(path, "Cannot open", errno);
    std::optional<Error> error;
    // A file an older version made 0644 is private from now on.
    if (::fchmod(fd, 0600) != 0) error = fileError(path, "Cannot protect", errno);
    while (!error && !text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = fileError(path, "Cannot write", errno);
        else text.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

unsigned currentUmask() {
    // Linux shows it in the process status; umask() itself can only read it by changing it,
    // which races with every other thread's file creation.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    // Without it, err on the private side.
    return 077;
}

}  // namespace mugzap
