/*
 * Keeps the Navigator's screens in two lists instead of showing them. stack_ holds the pushed
 * screens and modals_ the presented ones, with pushedOverModal_ marking, for each modal entry,
 * whether it was pushed over a modal rather than presented. top() is the last modal, else the last
 * stacked screen. Each change first tells the old top screen it is leaving, through leaveTop, and
 * after a removal tells the new top screen that it will appear.
 */
#include "platform/views/navigation.h"

#include "platform/views/view.h"

namespace mugzap {

std::shared_ptr<View> RecordingNavigator::makeScreenWindow() { return View::make(Rect({0, 0}, contentSize_)); }

std::shared_ptr<View> RecordingNavigator::windowOverlay() {
    // The content area under a phone's navigation bar.
    constexpr float kBarHeight = 44;
    // Made once and kept, so every caller gets the same overlay. It is taller than the content by
    // the bar, since it covers the bar too.
    if (!windowOverlay_) windowOverlay_ = View::make(Rect(0, 0, contentSize_.width, contentSize_.height + kBarHeight));
    return windowOverlay_;
}

Screen* RecordingNavigator::top() {
    if (!modals_.empty()) return &modals_.back();
    return stack_.empty() ? nullptr : &stack_.back();
}

void RecordingNavigator::leaveTop(bool removed) {
    Screen* screen = top();
    if (!screen) return;
    if (!removed) {
        if (screen->didDisappear) screen->didDisappear(false);
        return;
    }
    // Taken off first: what the screen does on leaving may look at the lists.
    Screen gone = std::move(*screen);
    if (!modals_.empty()) {
        modals_.pop_back();
        pushedOverModal_.pop_back();
    } else {
        stack_.pop_back();
    }
    if (gone.didDisappear) gone.didDisappear(true);
}

void RecordingNavigator::setRootScreen(Screen screen) {
    // The screens dropped here get no didDisappear, and the modal list is left as it is.
    stack_.clear();
    stack_.push_back(std::move(screen));
}

void RecordingNavigator::pushScreen(Screen screen, bool) {
    leaveTop(false);
    if (modals_.empty()) {
        stack_.push_back(std::move(screen));
        return;
    }
    modals_.push_back(std::move(screen));
    pushedOverModal_.push_back(true);
}

void RecordingNavigator::popScreen(bool) {
    // A modal screen is dismissed, not popped.
    if (!modals_.empty() && !pushedOverModal_.back()) return;
    // The root screen of the stack is never popped.
    if (modals_.empty() && stack_.size() < 2) return;
    leaveTop(true);
    if (Screen* now = top(); now && now->willAppear) now->willAppear();
}

void RecordingNavigator::presentModally(Screen screen, ModalTransitionStyle style, bool) {
    leaveTop(false);
    lastModalStyle_ = style;
    modals_.push_back(std::move(screen));
    pushedOverModal_.push_back(false);
}

void RecordingNavigator::dismissModal(bool) {
    if (modals_.empty()) return;
    bool modalGone = false;
    while (!modalGone && !modals_.empty()) {
        // Pushed screens are removed first, and the loop stops after the first presented one. For
        // example, modals [A presented, B pushed, C pushed] go in the order C, B, A.
        modalGone = !pushedOverModal_.back();
        leaveTop(true);
    }
    // Only the screen left on top at the end hears willAppear.
    if (Screen* now = top(); now && now->willAppear) now->willAppear();
}

std::shared_ptr<void> RecordingNavigator::visibleScreenOwner() const {
    if (!modals_.empty()) return modals_.back().owner;
    return stack_.empty() ? nullptr : stack_.back().owner;
}

}  // namespace mugzap
