#pragma once
// Drives a streaming cryptor the way a caller does, and records what its
// handler saw.

#include <semaphore>

#include "crypto/cryptor.h"

namespace mugzap::testing {

struct CryptorRun {
    Bytes output;
    std::optional<Error> error;
    int calls = 0;
    int finishedCalls = 0;
    bool allCallsOnResponseQueue = true;
};

// Feeds input in pieces of pieceSize (all at once when 0), then finishes and
// waits for the end.
inline CryptorRun runCryptor(const std::shared_ptr<CWCryptor>& cryptor, ByteView input, std::size_t pieceSize = 0) {
    auto run = std::make_shared<CryptorRun>();
    auto ended = std::make_shared<std::binary_semaphore>(0);
    auto responseQueue = std::make_shared<DispatchQueue>("test.response");
    cryptor->setResponseQueue(responseQueue);
    bool running = cryptor->setHandler([run, ended, responseQueue](CWCryptor& source, ByteView chunk) {
        run->calls++;
        run->allCallsOnResponseQueue = run->allCallsOnResponseQueue && responseQueue->isCurrent();
        run->output.insert(run->output.end(), chunk.begin(), chunk.end());
        if (source.isFinished()) {
            run->finishedCalls++;
            run->error = source.error();
            ended->release();
        }
    });
    if (!running) {
        run->error = cryptor->error();
        return *run;
    }
    if (pieceSize == 0) pieceSize = std::max<std::size_t>(input.size(), 1);
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        cryptor->addData(input.subspan(at, std::min(pieceSize, input.size() - at)));
    cryptor->finish();
    ended->acquire();
    cryptor->queue()->sync([] {});
    return *run;
}

}  // namespace mugzap::testing
