/*
 * Keeps observers in a mutex-guarded vector in the order they were added, each under an increasing
 * id that its token carries back to removeObserver. A post copies the matching blocks under the
 * lock and calls them after releasing it. An observer removed during a post may therefore still
 * receive that notification.
 */
#include "platform/runtime/notification_center.h"

#include <algorithm>

namespace mugzap {

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : center_(other.center_), id_(other.id_) {
    other.center_ = nullptr;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Drops the observer this token already held before taking over the other's, so assignment
        // never leaves an orphaned registration.
        remove();
        center_ = other.center_;
        id_ = other.id_;
        other.center_ = nullptr;
    }
    return *this;
}

ObserverToken::~ObserverToken() { remove(); }

void ObserverToken::remove() {
    if (center_) center_->removeObserver(id_);
    center_ = nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object,
                                              std::function<void(const Notification&)> block) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    observers_.push_back(
        {id, name, object, std::make_shared<std::function<void(const Notification&)>>(std::move(block))});
    return ObserverToken(this, id);
}

void NotificationCenter::removeObserver(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::postNotification(const Notification& notification) {
    // Observers run outside the lock, so they may add, remove and post themselves.
    std::vector<std::shared_ptr<std::function<void(const Notification&)>>> matching;
    {
        std::lock_guard lock(mutex_);
        // An observer registered with a null object matches any sender. Otherwise the sender
        // pointer must equal the one it registered.
        for (const Observer& o : observers_)
            if (o.name == notification.name && (!o.object || o.object == notification.object))
                matching.push_back(o.block);
    }
    for (const auto& block : matching) (*block)(notification);
}

void NotificationCenter::postNotification(const std::string& name, const void* object, nlohmann::json userInfo) {
    postNotification(Notification{name, object, std::move(userInfo)});
}

}  // namespace mugzap
