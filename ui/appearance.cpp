#include "ui/appearance.h"

namespace mugzap {

void Appearance::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    std::erase_if(observers_, [](const std::weak_ptr<Observer>& o) { return o.expired(); });
    // A copy: an observer may add or drop observers while it is told.
    const auto observers = observers_;
    for (const auto& weak : observers)
        if (auto observer = weak.lock()) (*observer)(dark);
}

std::shared_ptr<void> Appearance::observe(Observer observer) {
    auto kept = std::make_shared<Observer>(std::move(observer));
    observers_.push_back(kept);
    return kept;
}

}  // namespace mugzap
