#pragma once
// The base of every cryptor: a streaming operation that is fed with addData()
// and ended with finish(), and hands its output to a handler as it goes.
//
// Work runs on the cryptor's serial work queue, in call order. The handler
// runs on the response queue, once for every piece of output and one last
// time when the operation ends: then isFinished() is true and error() tells
// whether it failed. The work queue waits for each handler call. After the
// last call the handler is dropped. A cryptor that failed ignores further
// input; so does one that finished.
//
// Cryptors are shared objects (their queued work keeps them alive); they are
// made by the create() functions of the concrete classes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/cryptor_engine.h"
#include "crypto/cryptor_settings.h"
#include "crypto/hmac_lane.h"
#include "platform/crypto/crypto.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/error.h"

namespace mugzap {

class CWCryptor : public std::enable_shared_from_this<CWCryptor> {
public:
    // The chunk is only valid during the call; copy what you keep.
    using Handler = std::function<void(CWCryptor& cryptor, ByteView data)>;

    virtual ~CWCryptor();
    CWCryptor(const CWCryptor&) = delete;
    CWCryptor& operator=(const CWCryptor&) = delete;

    // PBKDF2 of the password's UTF-8 bytes: keySize bytes.
    static Result<SecretBytes> keyForPassword(std::string_view password, ByteView salt,
                                              const CWCryptorKeyDerivationSettings& settings);
    static Result<Bytes> randomDataOfLength(std::size_t length);

    // Runs a whole operation on a fresh cryptor: feeds data, finishes, and
    // waits for the end. Returns all the output, or the error and no output.
    static Result<Bytes> synchronousResultForCryptor(const std::shared_ptr<CWCryptor>& cryptor, ByteView data);

    void addData(Bytes data);
    void addData(ByteView data) { addData(Bytes(data.begin(), data.end())); }
    void finish();

    bool hasHMAC() const { return HMACLength() != 0; }
    std::size_t HMACLength() const { return HMACLength_.load(); }
    bool isFinished() const { return finished_.load(); }
    std::optional<Error> error() const;
    std::uint8_t options() const { return options_.load(); }

    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }
    std::shared_ptr<DispatchQueue> responseQueue() const;
    // Where the handler runs from now on; by default a queue of the cryptor's own.
    void setResponseQueue(std::shared_ptr<DispatchQueue> responseQueue);
    // Replaces the handler; false when the operation has already ended, so
    // that the new handler would never be called.
    bool setHandler(Handler handler);

protected:
    CWCryptor(const std::string& className, Handler handler);

    // The steps of the concrete class; they run on the work queue, never after the end.
    virtual void processData(Bytes& data) = 0;
    virtual void processFinish() = 0;

    // Output produced and not yet handed out.
    Bytes& outData() { return outData_; }
    // Hands outData and then produced to the handler, as one chunk.
    void emit(ByteView produced);
    // Ends the operation: stores the error, hands out what is left in outData
    // with isFinished() true, drops the handler and forgets every key.
    void cleanupAndNotifyWithError(std::optional<Error> error);
    // For failures while the cryptor is being made: the operation ends with
    // this error as its first step on the work queue.
    void endAtOnceWithError(Error error);

    // Starts the HMAC, which then runs behind the work queue on a lane of its own.
    void startHMAC(HmacContext context, CWHMACLane::Recycling recycling);

    void setHMACLength(std::size_t length) { HMACLength_ = length; }
    void setOptions(std::uint8_t options) { options_ = options; }

    std::optional<CWCryptorEngine> engine_;
    std::optional<CWHMACLane> HMAC_;

private:
    void callHandler(ByteView chunk);

    std::shared_ptr<DispatchQueue> queue_;
    Bytes outData_;
    std::atomic<std::size_t> HMACLength_ = 0;
    std::atomic<bool> finished_ = false;
    std::atomic<std::uint8_t> options_ = 0;

    mutable std::mutex mutex_;  // guards what the caller's thread and the queues share
    std::shared_ptr<DispatchQueue> responseQueue_;
    std::shared_ptr<const Handler> handler_;
    std::optional<Error> error_;
};

}  // namespace mugzap
