#include "crypto/hmac_lane.h"

namespace mugzap {

namespace {

// Below this, handing bytes to another thread costs more than hashing them here.
constexpr std::size_t kInlineLimit = 32 * 1024;

}  // namespace

CWHMACLane::CWHMACLane(HmacContext context, const std::string& label, Recycling recycling)
    : context_(std::move(context)), recycling_(recycling), queue_(label) {}

CWHMACLane::~CWHMACLane() = default;

void CWHMACLane::update(Bytes owner, ByteView bytes) {
    if (bytes.size() < kInlineLimit && pending_.load(std::memory_order_acquire) == 0) {
        hash(bytes);
        return recycle(std::move(owner));
    }
    enqueue(std::move(owner), bytes);
}

void CWHMACLane::update(ByteView bytes) {
    if (bytes.empty()) return;
    if (bytes.size() < kInlineLimit && pending_.load(std::memory_order_acquire) == 0) return hash(bytes);
    Bytes copy(bytes.begin(), bytes.end());
    ByteView copied(copy);
    enqueue(std::move(copy), copied);
}

void CWHMACLane::hash(ByteView bytes) {
    // After a failure the MAC is lost anyway; finish() reports the failure.
    if (!failure_) failure_ = context_.update(bytes);
}

void CWHMACLane::enqueue(Bytes owner, ByteView bytes) {
    slots_.acquire();
    pending_.fetch_add(1, std::memory_order_relaxed);
    queue_.async([this, owner = std::move(owner), bytes]() mutable {
        hash(bytes);
        recycle(std::move(owner));
        // Release: the caller may touch the context once it sees nothing pending.
        pending_.fetch_sub(1, std::memory_order_release);
        slots_.release();
    });
}

void CWHMACLane::recycle(Bytes owner) {
    if (recycling_ == Recycling::drop || owner.empty()) return;
    std::lock_guard lock(spareMutex_);
    if (spares_.size() < static_cast<std::size_t>(kMaxPending)) spares_.push_back(std::move(owner));
}

Bytes CWHMACLane::takeSpare() {
    std::lock_guard lock(spareMutex_);
    if (spares_.empty()) return {};
    Bytes spare = std::move(spares_.back());
    spares_.pop_back();
    return spare;
}

Result<Bytes> CWHMACLane::finish() {
    queue_.sync([] {});
    if (failure_) return *failure_;
    return context_.finish();
}

}  // namespace mugzap
