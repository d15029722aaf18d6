#pragma once
// Whether the application is the one the user is working in. The host
// reports its windows' state; the change is posted on the notification
// centre under the names the application's parts listen for (the rating
// prompt hides its alert when the application stops being active).

#include "platform/runtime/notification_center.h"

namespace mugzap {

inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
// Posted by the application delegate as the application returns to the foreground.
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";

// Posted by a screen after the view it lays out in changed size (its window resized or turned),
// that view the object: what lies over it (the promotion drawer) follows.
inline constexpr const char* kApplicationDidChangeStatusBarFrameNotification =
    "UIApplicationDidChangeStatusBarFrameNotification";

class ApplicationActivity {
public:
    explicit ApplicationActivity(NotificationCenter& center = NotificationCenter::defaultCenter()) : center_(center) {}

    bool isActive() const { return active_; }
    // Main thread. Posts will-resign-active or did-become-active when the state turns; nothing otherwise.
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        center_.postNotification(active ? kApplicationDidBecomeActiveNotification
                                        : kApplicationWillResignActiveNotification,
                                 this);
    }

private:
    NotificationCenter& center_;
    bool active_ = false;
};

}  // namespace mugzap
