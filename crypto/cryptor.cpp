/*
 * Implements the cryptor base. addData and finish queue the concrete class's processData and
 * processFinish on the serial work queue, and each task is skipped once the cryptor has finished.
 * Output reaches the handler through emit and callHandler, which run it synchronously on the
 * response queue, so the work queue waits for every handler call. cleanupAndNotifyWithError is the
 * single end point: it drops keys, records the error, marks the cryptor finished and makes the
 * last handler call. synchronousResultForCryptor drives a whole operation from the caller's thread
 * and blocks on a semaphore until that last call.
 */
#include "crypto/cryptor.h"

#include <semaphore>

#include "crypto/cryptor_error.h"
#include "crypto/key_derivation.h"
#include "platform/runtime/exceptions.h"

namespace mugzap {

// The handler is held through a shared_ptr so that callHandler can copy it under the mutex and
// call it without holding the lock; an empty function is stored as null.
CWCryptor::CWCryptor(const std::string& className, Handler handler)
    : queue_(std::make_shared<DispatchQueue>("net.cryptwork." + className)),
      responseQueue_(std::make_shared<DispatchQueue>("net.cryptwork.response." + className)),
      handler_(handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr) {}

CWCryptor::~CWCryptor() = default;

Result<SecretBytes> CWCryptor::keyForPassword(std::string_view password, ByteView salt,
                                              const CWCryptorKeyDerivationSettings& settings) {
    SecretBytes passwordBytes = secretBytes(password);
    return deriveKey(view(passwordBytes), salt, settings);
}

Result<Bytes> CWCryptor::randomDataOfLength(std::size_t length) {
    auto bytes = randomBytes(length);
    if (!bytes) return cryptorError(bytes.error());
    return bytes;
}

Result<Bytes> CWCryptor::synchronousResultForCryptor(const std::shared_ptr<CWCryptor>& cryptor, ByteView data) {
    struct Collected {
        Bytes bytes;
        std::binary_semaphore ended{0};
    };
    auto collected = std::make_shared<Collected>();
    cryptor->setResponseQueue(std::make_shared<DispatchQueue>("net.cryptwork.CWEncryptor.response"));
    bool running = cryptor->setHandler([collected](CWCryptor& source, ByteView chunk) {
        collected->bytes.insert(collected->bytes.end(), chunk.begin(), chunk.end());
        // Only the final call, made after finished_ is set, releases the semaphore, so acquire
        // returns after all output has been collected.
        if (source.isFinished()) collected->ended.release();
    });
    // False means the operation had already ended, for example through endAtOnceWithError; a
    // stored error is returned, and a cryptor that ended cleanly is refused.
    if (!running) {
        if (auto error = cryptor->error()) return *error;
        throw InvalidArgumentException("The cryptor has already finished");
    }
    cryptor->addData(data);
    cryptor->finish();
    collected->ended.acquire();
    // Let the work queue let go of the cryptor too, so that its threads end
    // here, joined, rather than on their own after this call has returned.
    cryptor->queue()->sync([] {});
    if (auto error = cryptor->error()) {
        // Output of a failed operation is not to be trusted, nor kept around.
        wipe(collected->bytes.data(), collected->bytes.size());
        return *error;
    }
    return std::move(collected->bytes);
}

void CWCryptor::addData(Bytes data) {
    // The finished check runs on the work queue, so input queued before a failure is dropped there
    // rather than processed.
    queue_->async([self = shared_from_this(), data = std::move(data)]() mutable {
        if (!self->isFinished()) self->processData(data);
    });
}

void CWCryptor::finish() {
    queue_->async([self = shared_from_this()] {
        if (!self->isFinished()) self->processFinish();
    });
}

std::optional<Error> CWCryptor::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::shared_ptr<DispatchQueue> CWCryptor::responseQueue() const {
    std::lock_guard lock(mutex_);
    return responseQueue_;
}

void CWCryptor::setResponseQueue(std::shared_ptr<DispatchQueue> responseQueue) {
    if (!responseQueue) throw InvalidArgumentException("A cryptor needs a response queue");
    std::lock_guard lock(mutex_);
    responseQueue_ = std::move(responseQueue);
}

bool CWCryptor::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    if (finished_) return false;
    handler_ = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    return true;
}

void CWCryptor::callHandler(ByteView chunk) {
    std::shared_ptr<const Handler> handler;
    std::shared_ptr<DispatchQueue> responseQueue;
    {
        std::lock_guard lock(mutex_);
        handler = handler_;
        responseQueue = responseQueue_;
    }
    // The mutex is not held while the handler runs, so the handler may call error() or setHandler
    // without deadlocking.
    if (handler) responseQueue->sync([&] { (*handler)(*this, chunk); });
}

void CWCryptor::startHMAC(HmacContext context, CWHMACLane::Recycling recycling) {
    HMAC_.emplace(std::move(context), queue_->label() + ".hmac", recycling);
}

void CWCryptor::emit(ByteView produced) {
    // With 16 bytes pending and 32 produced, the handler gets one 48-byte chunk; with nothing
    // pending, it gets produced directly.
    if (outData_.empty()) {
        // The common case hands the engine's buffer out as it is, without a copy.
        if (!produced.empty()) callHandler(produced);
        return;
    }
    outData_.insert(outData_.end(), produced.begin(), produced.end());
    callHandler(outData_);
    outData_.clear();
}

void CWCryptor::cleanupAndNotifyWithError(std::optional<Error> error) {
    // The engine and HMAC are reset before the handler hears of the end, so every key is gone by
    // then.
    engine_.reset();
    HMAC_.reset();
    std::shared_ptr<const Handler> handler;
    std::shared_ptr<DispatchQueue> responseQueue;
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
        finished_ = true;
        // Moving the handler out drops it after this last call; finished_ then makes setHandler
        // refuse any replacement.
        handler = std::move(handler_);
        responseQueue = responseQueue_;
    }
    if (handler) responseQueue->sync([&] { (*handler)(*this, outData_); });
    outData_.clear();
    outData_.shrink_to_fit();
}

void CWCryptor::endAtOnceWithError(Error error) {
    // The error is queued rather than applied at once, so it becomes the first step on the work
    // queue, behind any setup already queued.
    queue_->async([self = shared_from_this(), error = std::move(error)] {
        if (!self->isFinished()) self->cleanupAndNotifyWithError(error);
    });
}

}  // namespace mugzap
