#pragma once
// The application's one window: phone-shaped and resizable, a header bar
// that shows the top screen's title, back or close button and bar items
// (inactive while the screen says so), the screens in a stack (push and pop
// slide, modal screens flip), a view tree floating above them (the progress
// overlay) and over the whole window, bar included, a view tree that takes no input.
// The keyboard: the top screen takes the focus when it comes; Tab goes through its
// controls and the bar's; Escape backs out (the screen's own sheet or drawer first,
// then the modal screen's close button, or Back).

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/views/navigation.h"

namespace mugzap {

class Animator;
class SceneWidget;

inline constexpr int kPhoneWindowWidth = 360;
inline constexpr int kPhoneWindowHeight = 640;

class MainWindow : public Gtk::ApplicationWindow, public Navigator {
public:
    explicit MainWindow(Animator& animator);
    ~MainWindow() override;

    std::shared_ptr<View> makeScreenWindow() override;
    std::shared_ptr<View> windowOverlay() override;
    // Shows a view tree over the screens, under the bar; resized is told the screens' size.
    void setScreensOverlay(std::shared_ptr<View> view, std::function<void(Size)> resized);
    // Whether the view tree over the screens takes the input (and so blocks the screens below).
    void setScreensOverlayTakesInput(bool takes);
    void setRootScreen(Screen screen) override;
    void pushScreen(Screen screen, bool animated) override;
    void popScreen(bool animated) override;
    void presentModally(Screen screen, ModalTransitionStyle style, bool animated) override;
    void dismissModal(bool animated) override;
    std::shared_ptr<void> visibleScreenOwner() const override;
    // Takes every screen above the root away at once, modal ones too.
    void popToRootScreen();
    // How many screens are stacked, the root included.
    std::size_t screenCount() const { return pages_.size(); }
    // The main menu, at the bar's end.
    void setMainMenu(const Glib::RefPtr<Gio::MenuModel>& menu);
    // Opens the main menu as its button does; its popover, or none without a menu.
    Gtk::Popover* popupMainMenu();
    // A toast at the window's foot, with a button that runs action.
    void showToast(const std::string& text, const std::string& button, std::function<void()> action);
    // The text of the last toast shown, for drivers.
    const std::string& lastToast() const { return lastToast_; }

    // The scene widget of the screen on top.
    SceneWidget* topScene() const;
    // The scene widgets of the bar items (left, right, then the title view) of the screen on top.
    const std::vector<std::unique_ptr<SceneWidget>>& barScenes() const { return barScenes_; }
    // Presses the close button of the modal screen on top, when there is one.
    void closeTopModal();
    // Whether the screen on top is a modal one.
    bool topIsModal() const { return !pages_.empty() && pages_.back().modal; }
    // Escape: what the top screen backs out of, else its close button or Back; false when there is nothing.
    bool backOut();
    // Whether screens are still sliding or flipping.
    bool isTransitioning() const { return stack_.get_transition_running(); }
    // Whether the bar's buttons and items take input (they do not while the top screen turned them off).
    bool isBarSensitive() const { return rightItems_.is_sensitive(); }

private:
    struct Page {
        Screen screen;
        bool modal = false;
        Gtk::Widget* widget = nullptr;  // owned by the stack
        SceneWidget* scene = nullptr;
    };
    void addPage(Screen screen, bool modal, Gtk::StackTransitionType transition, bool animated);
    void removeTop(Gtk::StackTransitionType transition, bool animated);
    void updateBar();
    // Greys the bar out while the top screen keeps it inactive.
    void updateBarSensitivity();
    // A bar item (or title view) shown at its own size in a scene of its own.
    Gtk::Widget& barScene(const std::shared_ptr<View>& item);
    bool canFlip();
    // The screen on top takes the keyboard's focus once it shows.
    void focusTopScene();

    Animator& animator_;
    // The header bar sits in the window's content, under the whole-window overlay; the
    // titlebar GTK asks for is an empty one that is never shown.
    Gtk::Box noTitlebar_;
    Gtk::Overlay frame_;
    Gtk::Box column_;
    std::unique_ptr<SceneWidget> windowOverlayScene_;
    Gtk::HeaderBar bar_;
    Gtk::Button back_, close_, closeAtEnd_;
    Gtk::MenuButton menu_;
    Gtk::Label title_;
    Gtk::Box leftButtons_, leftItems_, rightItems_;
    Gtk::Overlay layers_;
    Gtk::Stack stack_;
    std::unique_ptr<SceneWidget> screensOverlayScene_;
    std::vector<Page> pages_;
    std::vector<std::unique_ptr<SceneWidget>> barScenes_;
    int pageCounter_ = 0;
    GtkWidget* toasts_ = nullptr;  // an AdwToastOverlay, owned by the window as its child
    std::string lastToast_;
    std::vector<bool> modalFlips_;  // whether each modal screen came in flipping
    bool screensBlocked_ = false;   // the overlay over the screens takes their input, keys too
};

}  // namespace mugzap
