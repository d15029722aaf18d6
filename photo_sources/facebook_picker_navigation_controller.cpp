#include "photo_sources/facebook_picker_navigation_controller.h"

#include <algorithm>

namespace mugzap {

namespace {

// What the navigator holds as a screen's owner: the screen's controller and the stack it is on.
struct StackedOwner {
    std::shared_ptr<void> controller;
    std::shared_ptr<FacebookPickerNavigationController> stack;
};

}  // namespace

std::shared_ptr<FacebookPickerNavigationController> FacebookPickerNavigationController::make(
    Navigator& navigator, std::shared_ptr<FacebookImageDelegate> delegate) {
    return std::shared_ptr<FacebookPickerNavigationController>(
        new FacebookPickerNavigationController(navigator, std::move(delegate)));
}

Screen FacebookPickerNavigationController::adopt(Screen screen) {
    auto owner = std::make_shared<StackedOwner>(StackedOwner{screen.owner, shared_from_this()});
    const void* token = owner.get();
    screens_.push_back({screen.owner, token});
    std::weak_ptr<FacebookPickerNavigationController> weak = weak_from_this();
    screen.didDisappear = [weak, token, own = std::move(screen.didDisappear)](bool removed) {
        if (own) own(removed);
        auto self = weak.lock();
        if (!self || !removed) return;
        std::erase_if(self->screens_, [token](const Shown& shown) { return shown.token == token; });
    };
    screen.owner = std::move(owner);
    return screen;
}

void FacebookPickerNavigationController::presentRoot(Screen root, bool animated) {
    navigator_.presentModally(adopt(std::move(root)), ModalTransitionStyle::CoverVertical, animated);
}

void FacebookPickerNavigationController::pushScreen(Screen screen, bool animated) {
    navigator_.pushScreen(adopt(std::move(screen)), animated);
}

void FacebookPickerNavigationController::dismiss(bool animated) {
    // Only while one of ours is on top: a screen presented over the stack (the editor) stays.
    if (screens_.empty() || navigator_.visibleScreenOwner().get() != screens_.back().token) return;
    auto keep = shared_from_this();  // the screens going away hold the last references
    navigator_.dismissModal(animated);
}

std::vector<std::shared_ptr<void>> FacebookPickerNavigationController::viewControllers() const {
    std::vector<std::shared_ptr<void>> owners;
    for (const Shown& shown : screens_)
        if (auto owner = shown.owner.lock()) owners.push_back(owner);
    return owners;
}

}  // namespace mugzap
