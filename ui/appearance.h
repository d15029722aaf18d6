#pragma once
// Whether the user prefers a dark look, as the desktop says, and who wants
// to hear when that changes. Screens that draw their own backgrounds pick
// the variant from it.

#include <functional>
#include <memory>
#include <vector>

namespace mugzap {

class Appearance {
public:
    using Observer = std::function<void(bool dark)>;

    bool isDark() const { return dark_; }
    // Tells the observers, when it is a change.
    void setDark(bool dark);
    // The observer hears every change for as long as the returned token is kept.
    [[nodiscard]] std::shared_ptr<void> observe(Observer observer);

private:
    bool dark_ = false;
    std::vector<std::weak_ptr<Observer>> observers_;
};

// Whether an appearance (none: light) is dark.
inline bool prefersDark(const Appearance* appearance) { return appearance && appearance->isDark(); }

}  // namespace mugzap
