/*
 * Reads a whole bzip2 file into a string, 64 KiB at a time, until the stream ends. An open failure
 * returns file error code 2 and any decompression error returns code 5. Both handles close on
 * every return path.
 */
#include <bzlib.h>

#include <cstdio>
#include <memory>

#include "platform/storage/bzip2_file.h"
#include "platform/storage/files.h"

namespace mugzap {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Bzip2Closer {
    void operator()(BZFILE* file) const {
        int ignored = BZ_OK;
        BZ2_bzReadClose(&ignored, file);
    }
};

}  // namespace

Result<std::string> readBzip2File(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return Error{kFileErrorDomain, 2, "Cannot open " + path.string()};
    int status = BZ_OK;
    // Declared after the file, so it is destroyed first and closes the bzip2 stream before fclose.
    std::unique_ptr<BZFILE, Bzip2Closer> stream(BZ2_bzReadOpen(&status, file.get(), 0, 0, nullptr, 0));
    if (status != BZ_OK) return Error{kFileErrorDomain, 5, "Cannot decompress " + path.string()};
    std::string text;
    char chunk[1 << 16];
    // The loop ends after the read that reports BZ_STREAM_END.
    while (status == BZ_OK) {
        const int n = BZ2_bzRead(&status, stream.get(), chunk, sizeof chunk);
        if (status != BZ_OK && status != BZ_STREAM_END)
            return Error{kFileErrorDomain, 5, "Cannot decompress " + path.string()};
        // The read that reports BZ_STREAM_END can still return bytes, so they are appended before
        // the loop ends.
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace mugzap
