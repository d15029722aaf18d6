#include "crypto/tools/cryptor_pump.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <semaphore>

#include "platform/runtime/dispatch.h"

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

}  // namespace

std::optional<Error> pumpThroughCryptor(int inputFd, const std::shared_ptr<CWCryptor>& cryptor, OutputFile& output) {
    // The handler runs on the work queue itself: the queue waits for every
    // handler call anyway, and a hop to another thread would only add a copy
    // of each chunk (it is valid during the call only) and a thread switch.
    // The HMAC, the slowest step, has a thread of its own meanwhile.
    cryptor->setResponseQueue(cryptor->queue());
    std::optional<Error> writeError;  // the work queue's, until it has been drained below
    std::atomic<bool> writeFailed = false;
    std::binary_semaphore ended{0};
    bool running = cryptor->setHandler([&](CWCryptor& source, ByteView chunk) {
        if (!chunk.empty() && !writeError) {
            writeError = output.write(chunk);
            writeFailed = writeError.has_value();
        }
        if (source.isFinished()) ended.release();
    });
    if (!running) return cryptor->error();

    std::counting_semaphore<kPiecesInFlight> slots(kPiecesInFlight);
    std::optional<Error> readError;
    for (;;) {
        slots.acquire();
        if (writeFailed || cryptor->isFinished()) break;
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
    if (readError) return readError;
    if (writeError) return writeError;
    return cryptor->error();
}

}  // namespace mugzap::cwcrypt
