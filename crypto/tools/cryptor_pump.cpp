#include "crypto/tools/cryptor_pump.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <semaphore>
#include <vector>

#include "platform/dispatch.h"

namespace mugzap::cwcrypt {

namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;
// Pieces read ahead of the cryptor: enough to keep reading and crypting side by side.
constexpr std::ptrdiff_t kPiecesInFlight = 4;

// Fills a piece, or reads up to the end of the input.
Result<Bytes> readPiece(int fd) {
    Bytes piece(kPieceSize);
    std::size_t filled = 0;
    while (filled < piece.size()) {
        ssize_t n = ::read(fd, piece.data() + filled, piece.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{kIOErrorDomain, errno, std::string("cannot read the input: ") + std::strerror(errno)};
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    piece.resize(filled);
    return piece;
}

// Writes chunks on a thread of its own, so that the cryptor's queue, which
// waits for every handler call, never waits for the disk. Buffers are reused.
class ChunkWriter {
public:
    explicit ChunkWriter(OutputFile& output) : output_(output) {}

    void write(ByteView chunk) {
        slots_.acquire();
        Bytes buffer = spareBuffer();
        buffer.assign(chunk.begin(), chunk.end());
        queue_.async([this, buffer = std::move(buffer)]() mutable {
            if (!error_) error_ = output_.write(buffer);
            failed_ = error_.has_value();
            returnBuffer(std::move(buffer));
            slots_.release();
        });
    }
    bool failed() const { return failed_; }
    // Waits for every write; the first error, if any.
    std::optional<Error> drain() {
        queue_.sync([] {});
        return error_;
    }

private:
    Bytes spareBuffer() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        Bytes buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }
    void returnBuffer(Bytes buffer) {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(buffer));
    }

    OutputFile& output_;
    std::optional<Error> error_;  // touched on the writer's queue only, until drain()
    std::atomic<bool> failed_ = false;
    std::counting_semaphore<kPiecesInFlight> slots_{kPiecesInFlight};
    std::mutex mutex_;
    std::vector<Bytes> spare_;
    DispatchQueue queue_{"cwcrypt.writer"};  // last: it finishes its work before the rest goes
};

}  // namespace

std::optional<Error> pumpThroughCryptor(int inputFd, const std::shared_ptr<CWCryptor>& cryptor, OutputFile& output) {
    ChunkWriter writer(output);
    std::binary_semaphore ended{0};
    bool running = cryptor->setHandler([&](CWCryptor& source, ByteView chunk) {
        if (!chunk.empty() && !writer.failed()) writer.write(chunk);
        if (source.isFinished()) ended.release();
    });
    if (!running) return cryptor->error();

    std::counting_semaphore<kPiecesInFlight> slots(kPiecesInFlight);
    std::optional<Error> readError;
    for (;;) {
        slots.acquire();
        if (writer.failed() || cryptor->isFinished()) break;
        auto piece = readPiece(inputFd);
        if (!piece) {
            readError = piece.error();
            break;
        }
        if (piece.value().empty()) {
            cryptor->finish();
            ended.acquire();
            break;
        }
        cryptor->addData(std::move(piece).value());
        cryptor->queue()->async([&slots] { slots.release(); });
    }
    // Wait for the work in flight, so that no handler call outlives this frame.
    cryptor->queue()->sync([] {});
    cryptor->setHandler(nullptr);
    auto writeError = writer.drain();
    if (readError) return readError;
    if (writeError) return writeError;
    return cryptor->error();
}

}  // namespace mugzap::cwcrypt
