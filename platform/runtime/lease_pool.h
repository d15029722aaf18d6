#pragma once
// A fixed set of objects that threads borrow one at a time, such as copies of
// a network that cannot run on two threads at once. A lease holds its object
// until the lease goes out of scope.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace mugzap {

template <typename T, std::size_t N>
class LeasePool {
public:
    class Lease {
    public:
        Lease(Lease&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), index_(other.index_) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_) pool_->giveBack(index_);
        }
        T& operator*() const { return pool_->items_[index_]; }
        T* operator->() const { return &pool_->items_[index_]; }

    private:
        friend class LeasePool;
        Lease(const LeasePool& pool, std::size_t index) : pool_(&pool), index_(index) {}
        const LeasePool* pool_;
        std::size_t index_;
    };

    // The objects themselves, to set up before any lease is taken.
    std::array<T, N>& items() { return items_; }

    // A free object, waiting for one when all are lent.
    Lease lease() const {
        std::unique_lock lock(mutex_);
        std::optional<std::size_t> free;
        returned_.wait(lock, [&] { return (free = freeIndex()).has_value(); });
        lent_[*free] = true;
        return Lease(*this, *free);
    }

    // A free object, or nothing at once when all are lent.
    std::optional<Lease> leaseIfFree() const {
        std::lock_guard lock(mutex_);
        const auto free = freeIndex();
        if (!free) return std::nullopt;
        lent_[*free] = true;
        return Lease(*this, *free);
    }

private:
    std::optional<std::size_t> freeIndex() const {
        for (std::size_t i = 0; i < N; ++i)
            if (!lent_[i]) return i;
        return std::nullopt;
    }

    void giveBack(std::size_t index) const {
        {
            std::lock_guard lock(mutex_);
            lent_[index] = false;
        }
        returned_.notify_one();
    }

    // Lent objects are used through their leases, never through a const pool.
    mutable std::array<T, N> items_{};
    mutable std::mutex mutex_;
    mutable std::condition_variable returned_;
    mutable std::array<bool, N> lent_{};
};

}  // namespace mugzap
