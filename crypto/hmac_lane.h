#pragma once
// An HMAC computed on a thread of its own, behind the cipher that feeds it.
//
// HMAC-SHA256 is the slowest step of a container (slower than AES-CBC
// decryption by far), so it gets a core to itself: the work queue hands each
// buffer over and goes on at once, instead of waiting for the hash of every
// piece. It waits only when the lane is kMaxPending buffers behind, which
// bounds the memory held, and at finish().

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/runtime/dispatch.h"

namespace mugzap {

class CWHMACLane {
public:
    // What becomes of a buffer once hashed: dropped, or kept for takeSpare().
    enum class Recycling { drop, keep };

    CWHMACLane(HmacContext context, const std::string& label, Recycling recycling);
    // Waits for the hashing in progress; the lane's thread ends with it.
    ~CWHMACLane();
    CWHMACLane(const CWHMACLane&) = delete;
    CWHMACLane& operator=(const CWHMACLane&) = delete;

    // Hashes `bytes`, which lie inside `owner`: the lane keeps owner until it
    // is done with them. Moving a vector keeps its elements where they are,
    // so views taken before the call stay good.
    void update(Bytes owner, ByteView bytes);
    // Hashes bytes the caller keeps: small ones at once when nothing waits,
    // otherwise a copy goes behind the buffers already handed over.
    void update(ByteView bytes);

    // A buffer the lane is done with, its size kept (so that it is not zero
    // filled again), or an empty one. Only with Recycling::keep.
    Bytes takeSpare();

    // Waits for everything handed over; the MAC, or the first failure.
    Result<Bytes> finish();

private:
    // Enough buffers in flight to ride out the moments the work queue spends writing.
    static constexpr std::ptrdiff_t kMaxPending = 4;

    void hash(ByteView bytes);
    void enqueue(Bytes owner, ByteView bytes);
    void recycle(Bytes owner);

    HmacContext context_;
    Recycling recycling_;
    std::optional<Error> failure_;  // the lane's thread writes it; read after a sync
    std::atomic<int> pending_ = 0;
    std::counting_semaphore<kMaxPending> slots_{kMaxPending};
    std::mutex spareMutex_;
    std::vector<Bytes> spares_;
    DispatchQueue queue_;  // last: it runs what is queued before the rest goes
};

}  // namespace mugzap
