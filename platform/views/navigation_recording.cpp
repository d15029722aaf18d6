#include "platform/views/navigation.h"

#include "platform/views/view.h"

namespace mugzap {

std::shared_ptr<View> RecordingNavigator::makeScreenWindow() { return View::make(Rect({0, 0}, contentSize_)); }

std::shared_ptr<View> RecordingNavigator::windowOverlay() {
    // The content area under a phone's navigation bar.
    constexpr float kBarHeight = 44;
    if (!windowOverlay_) windowOverlay_ = View::make(Rect(0, 0, contentSize_.width, contentSize_.height + kBarHeight));
    return windowOverlay_;
}

void RecordingNavigator::setRootScreen(Screen screen) {
    stack_.clear();
    stack_.push_back(std::move(screen));
}

void RecordingNavigator::pushScreen(Screen screen, bool) { stack_.push_back(std::move(screen)); }

void RecordingNavigator::popScreen(bool) {
    if (stack_.size() > 1) stack_.pop_back();
}

void RecordingNavigator::presentModally(Screen screen, ModalTransitionStyle style, bool) {
    lastModalStyle_ = style;
    modals_.push_back(std::move(screen));
}

void RecordingNavigator::dismissModal(bool) {
    if (!modals_.empty()) modals_.pop_back();
}

std::shared_ptr<void> RecordingNavigator::visibleScreenOwner() const {
    if (!modals_.empty()) return modals_.back().owner;
    return stack_.empty() ? nullptr : stack_.back().owner;
}

}  // namespace mugzap
