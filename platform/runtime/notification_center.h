#pragma once
// The notification centre: named notifications with a sender and user info,
// delivered to every matching observer on the posting thread, in the order
// the observers were added. An observer stays until its token goes.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mugzap {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender
    nlohmann::json userInfo;
};

class NotificationCenter;

// Removes its observer when destroyed.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&&) noexcept;
    ObserverToken& operator=(ObserverToken&&) noexcept;
    ~ObserverToken();
    void remove();

private:
    friend class NotificationCenter;
    ObserverToken(NotificationCenter* center, std::uint64_t id) : center_(center), id_(id) {}
    NotificationCenter* center_ = nullptr;  // the centre outlives its observers' tokens
    std::uint64_t id_ = 0;
};

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();
    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // object: only notifications from this sender; nullptr for every sender.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, const void* object,
                                            std::function<void(const Notification&)> block);
    void postNotification(const Notification& notification);
    void postNotification(const std::string& name, const void* object, nlohmann::json userInfo = {});

private:
    friend class ObserverToken;
    void removeObserver(std::uint64_t id);

    struct Observer {
        std::uint64_t id;
        std::string name;
        const void* object;
        std::shared_ptr<std::function<void(const Notification&)>> block;
    };
    std::mutex mutex_;
    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace mugzap
