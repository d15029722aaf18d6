#pragma once
// The navigation stack the photo-source screens live in: presented modally
// by the home screen, its root the source menu, screens pushed on it as the
// user goes deeper. It holds the receiver of the chosen photo (fbImgDelegate)
// and lives as long as one of its screens is shown.

#include <functional>
#include <memory>
#include <vector>

#include "platform/views/navigation.h"
#include "photo_sources/photo_source_services.h"

namespace mugzap {

class FacebookPickerNavigationController : public std::enable_shared_from_this<FacebookPickerNavigationController> {
public:
    static std::shared_ptr<FacebookPickerNavigationController> make(Navigator& navigator,
                                                                    std::shared_ptr<FacebookImageDelegate> delegate);

    const std::shared_ptr<FacebookImageDelegate>& fbImgDelegate() const { return fbImgDelegate_; }
    Navigator& navigator() { return navigator_; }

    // Shows the root screen modally; then pushes screens over it.
    void presentRoot(Screen root, bool animated);
    void pushScreen(Screen screen, bool animated);
    // Loads a screen's controller (viewDidLoad, screen) and pushes its screen.
    template <class Controller>
    void pushController(const std::shared_ptr<Controller>& controller, bool animated) {
        controller->viewDidLoad();
        pushScreen(controller->screen(), animated);
    }
    // Takes the whole stack away, when it is the one on top.
    void dismiss(bool animated);

    // The owners of the screens shown, root first.
    std::vector<std::shared_ptr<void>> viewControllers() const;
    bool isShown() const { return !screens_.empty(); }

private:
    struct Shown {
        std::weak_ptr<void> owner;  // the screen's controller
        const void* token;          // what the navigator holds for it
    };
    FacebookPickerNavigationController(Navigator& navigator, std::shared_ptr<FacebookImageDelegate> delegate)
        : navigator_(navigator), fbImgDelegate_(std::move(delegate)) {}
    // The screen as the navigator gets it: it keeps this stack alive and tells it when it goes.
    Screen adopt(Screen screen);

    Navigator& navigator_;
    std::shared_ptr<FacebookImageDelegate> fbImgDelegate_;
    std::vector<Shown> screens_;
};

// A screen's didDisappear that tells its controller, while it lives: viewDidDisappear, then
// viewDidUnload when the screen was taken away.
template <class Controller>
std::function<void(bool)> disappearanceOf(std::weak_ptr<Controller> controller) {
    return [controller = std::move(controller)](bool removed) {
        auto self = controller.lock();
        if (!self) return;
        self->viewDidDisappear();
        if (removed) self->viewDidUnload();
    };
}

}  // namespace mugzap
