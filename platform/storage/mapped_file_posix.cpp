/*
 * Maps a whole file read-only with open, fstat and mmap, turning each failing call into an Error
 * that names the path and the system message; the MappedFile then owns the mapping and unmaps it
 * when destroyed or replaced.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/storage/files.h"
#include "platform/storage/mapped_file.h"

namespace mugzap {

namespace {

Error mapError(const std::filesystem::path& path, int err) {
    return Error{kFileErrorDomain, err, "Cannot read " + path.string() + ": " + std::strerror(err)};
}

}  // namespace

Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return mapError(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is saved first because close may change it.
        const int err = errno;
        ::close(fd);
        return mapError(path, err);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file becomes an empty span with no mapping.
    if (size == 0) {
        ::close(fd);
        return MappedFile(nullptr, 0);
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int err = errno;
    ::close(fd);  // the mapping keeps the file open
    if (data == MAP_FAILED) return mapError(path, err);
    return MappedFile(static_cast<const std::byte*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping moves into a local that unmaps it on return; the self check keeps a
        // self-move from unmapping the live data.
        MappedFile old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<std::byte*>(data_), size_);
}

}  // namespace mugzap
