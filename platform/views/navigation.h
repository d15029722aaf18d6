#pragma once
// Screens and how they come and go: a navigation stack with a bar on top
// (back button, title, bar items) and modal screens over it. A screen is a
// view tree with the bar's contents; the host gives every screen a window
// view of the content area, into which the screen puts its view.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap {

class View;

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal };

// Whether the bar takes touches while a screen is on top: its back or close
// button, bar items and title view. The screen switches it (main thread); the
// host shows the bar inactive while it is off.
class BarInteraction {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        if (changed_) changed_();
    }
    // The host hears of every switch; one handler at a time.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    bool enabled_ = true;
    std::function<void()> changed_;
};

// A text button of the bar, drawn by the host in its own style.
struct BarButton {
    std::string title;
    std::function<void()> action;
};

struct Screen {
    std::string title;
    // The content area's root view, from makeScreenWindow.
    std::shared_ptr<View> window;
    // Bar items: views shown at the bar's left and right (the first right item at the right edge).
    std::vector<std::shared_ptr<View>> leftBarItems;
    std::vector<std::shared_ptr<View>> rightBarItems;
    // For a modal screen: the title of the bar button that closes it, and what it does.
    std::string closeButtonTitle;
    std::function<void()> close;
    // Whether the close button stands at the bar's end rather than at its start.
    bool closeButtonAtEnd = false;
    // Text buttons at the bar's start, after the back or close button.
    std::vector<BarButton> leftBarButtons;
    // A view shown in place of the title, when there is one.
    std::shared_ptr<View> titleView;
    // The content area took a new size (the window was resized or turned); absent: the screen keeps its size.
    std::function<void(Size)> didResize;
    // Absent: the bar always takes touches for this screen.
    std::shared_ptr<BarInteraction> barInteraction;
    // The screen is about to be on top again after a screen above it went away.
    std::function<void()> willAppear;
    // The screen stopped being the one on top: covered by another, or taken away (removed).
    std::function<void(bool removed)> didDisappear;
    // Keeps the screen's controller alive while the screen is shown.
    std::shared_ptr<void> owner;
};

class Navigator {
public:
    virtual ~Navigator() = default;
    // An empty root view of the size screens get (the window's content area).
    virtual std::shared_ptr<View> makeScreenWindow() = 0;
    // A view over the whole window, its bar included, drawn above everything and
    // taking no touches: what is put in it covers the window.
    virtual std::shared_ptr<View> windowOverlay() = 0;

    virtual void setRootScreen(Screen screen) = 0;
    virtual void pushScreen(Screen screen, bool animated) = 0;
    virtual void popScreen(bool animated) = 0;
    virtual void presentModally(Screen screen, ModalTransitionStyle style, bool animated) = 0;
    // Takes the top modal screen away with the screens pushed over it.
    virtual void dismissModal(bool animated) = 0;

    // The owner of the screen on top (modal screens first), or nullptr.
    virtual std::shared_ptr<void> visibleScreenOwner() const = 0;
};

// For hosts without a screen: keeps the stack and the modal screens in lists; a screen
// pushed while a modal one is shown goes on the modal list, over that screen.
class RecordingNavigator : public Navigator {
public:
    explicit RecordingNavigator(Size contentSize = {320, 436}) : contentSize_(contentSize) {}
    std::shared_ptr<View> makeScreenWindow() override;
    std::shared_ptr<View> windowOverlay() override;
    void setRootScreen(Screen screen) override;
    void pushScreen(Screen screen, bool animated) override;
    void popScreen(bool animated) override;
    void presentModally(Screen screen, ModalTransitionStyle style, bool animated) override;
    void dismissModal(bool animated) override;
    std::shared_ptr<void> visibleScreenOwner() const override;

    const std::vector<Screen>& stack() const { return stack_; }
    const std::vector<Screen>& modals() const { return modals_; }
    ModalTransitionStyle lastModalStyle() const { return lastModalStyle_; }

private:
    Size contentSize_;
    std::shared_ptr<View> windowOverlay_;
    Screen* top();
    void leaveTop(bool removed);

    std::vector<Screen> stack_, modals_;
    ModalTransitionStyle lastModalStyle_ = ModalTransitionStyle::CoverVertical;
    std::vector<bool> pushedOverModal_;  // beside modals_
};

}  // namespace mugzap
