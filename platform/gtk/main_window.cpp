#include "platform/gtk/main_window.h"

#include <adwaita.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gtk/scene_widget.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "platform/views/keyboard_focus.h"
#include "platform/views/view.h"

namespace mugzap {

namespace {
constexpr unsigned kTransitionMs = 400;
// What the header bar takes from the phone-shaped window when nothing is laid out yet.
constexpr int kBarHeight = 47;
// The least share of its width a title picture keeps on a narrow bar.
constexpr float kNarrowestTitle = 0.55f;
}  // namespace

MainWindow::MainWindow(Animator& animator)
    : animator_(animator),
      column_(Gtk::Orientation::VERTICAL, 0),
      leftButtons_(Gtk::Orientation::HORIZONTAL, 0),
      leftItems_(Gtk::Orientation::HORIZONTAL, 0),
      rightItems_(Gtk::Orientation::HORIZONTAL, 0) {
    set_title("Mugzap");
    set_default_size(kPhoneWindowWidth, kPhoneWindowHeight);
    set_size_request(240, 360);
    add_css_class("mugzap");

    for (Gtk::Widget* button : std::initializer_list<Gtk::Widget*>{&back_, &close_, &closeAtEnd_, &menu_})
        button->add_css_class("bar-button");
    back_.set_icon_name("go-previous-symbolic");
    back_.signal_clicked().connect([this] { popScreen(true); });
    close_.signal_clicked().connect([this] { closeTopModal(); });
    closeAtEnd_.signal_clicked().connect([this] { closeTopModal(); });
    title_.add_css_class("title");
    // On a phone-narrow bar the title gives way rather than pushing the window wider.
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    bar_.set_title_widget(title_);
    bar_.pack_start(back_);
    bar_.pack_start(close_);
    bar_.pack_start(leftButtons_);
    bar_.pack_start(leftItems_);
    menu_.set_icon_name("open-menu-symbolic");
    menu_.set_tooltip_text("Main Menu");
    // Icon buttons: GTK 4.8 would read out the icon's widget type ("GtkImage") for their names.
    gtk_accessible_update_property(GTK_ACCESSIBLE(back_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Back", -1);
    gtk_accessible_update_property(GTK_ACCESSIBLE(menu_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Main Menu", -1);
    menu_.set_visible(false);
    bar_.pack_end(menu_);
    bar_.pack_end(closeAtEnd_);
    bar_.pack_end(rightItems_);
    bar_.add_css_class("titlebar");
    noTitlebar_.set_visible(false);
    set_titlebar(noTitlebar_);

    stack_.set_transition_duration(kTransitionMs);
    stack_.set_hexpand(true);
    stack_.set_vexpand(true);
    layers_.set_child(stack_);
    screensOverlayScene_ = std::make_unique<SceneWidget>(animator_);
    screensOverlayScene_->setLetterboxColor({0, 0, 0, 0});
    screensOverlayScene_->set_can_target(false);
    layers_.add_overlay(*screensOverlayScene_);
    layers_.set_vexpand(true);
    column_.append(bar_);
    column_.append(layers_);
    frame_.set_child(column_);

    // Views over the whole window follow its size; input goes through them to what lies below.
    windowOverlayScene_ = std::make_unique<SceneWidget>(animator_);
    auto overlayRoot = View::make(Rect(0, 0, kPhoneWindowWidth, kPhoneWindowHeight));
    windowOverlayScene_->setRoot(overlayRoot);
    windowOverlayScene_->setLetterboxColor({0, 0, 0, 0});
    windowOverlayScene_->setResizeHandler([overlayRoot](Size size) { overlayRoot->setFrame(Rect({0, 0}, size)); });
    windowOverlayScene_->set_can_target(false);
    windowOverlayScene_->set_can_focus(false);
    frame_.add_overlay(*windowOverlayScene_);
    toasts_ = adw_toast_overlay_new();
    adw_toast_overlay_set_child(ADW_TOAST_OVERLAY(toasts_), GTK_WIDGET(frame_.gobj()));
    gtk_window_set_child(GTK_WINDOW(gobj()), toasts_);
    screensOverlayScene_->set_can_focus(false);

    // Escape that nothing focused took (a bar button, or a screen with nothing to back out of); ? asks
    // the top screen for its help wherever the focus is.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            if (keyval == GDK_KEY_Escape) return backOut();
            SceneWidget* top = topScene();
            return keyval == GDK_KEY_question && top && get_focus() != top && top->pressKey(keyval, state);
        },
        false);
    add_controller(keys);
    // The first screen comes before the window shows: it takes the focus once the window does.
    signal_map().connect([this] { focusTopScene(); });
}

bool MainWindow::backOut() {
    if (pages_.empty() || screensBlocked_) return false;
    SceneWidget* top = topScene();
    // The top screen's sheet or drawer first, unless the screen itself just passed the key on.
    if (top && get_focus() != top && top->pressKey(GDK_KEY_Escape, Gdk::ModifierType{})) return true;
    // While the screen keeps its bar inactive its Back and close buttons do nothing, nor does Escape.
    if (!isBarSensitive()) return true;
    if (topIsModal()) {
        if (!pages_.back().screen.close) return false;
        closeTopModal();
        return true;
    }
    if (pages_.size() < 2) return false;
    popScreen(true);
    return true;
}

void MainWindow::focusTopScene() {
    Glib::signal_idle().connect_once([this] {
        if (SceneWidget* top = topScene(); top && top->get_mapped()) top->takeFocusQuietly();
    });
}

MainWindow::~MainWindow() {
    // Screens may outlive the window (their controllers are shared): they must not call back into it.
    for (const Page& page : pages_)
        if (page.screen.barInteraction) page.screen.barInteraction->setChangeHandler({});
}

std::shared_ptr<View> MainWindow::windowOverlay() { return windowOverlayScene_->root(); }

void MainWindow::setScreensOverlay(std::shared_ptr<View> view, std::function<void(Size)> resized) {
    screensOverlayScene_->setRoot(std::move(view));
    screensOverlayScene_->setResizeHandler(std::move(resized));
}

void MainWindow::setScreensOverlayTakesInput(bool takes) {
    screensOverlayScene_->set_can_target(takes);
    screensBlocked_ = takes;
    for (const Page& page : pages_) page.scene->setTakesKeys(!takes);
}

std::shared_ptr<View> MainWindow::makeScreenWindow() {
    int w = stack_.get_width(), h = stack_.get_height();
    if (w <= 0 || h <= 0) {
        w = kPhoneWindowWidth;
        h = kPhoneWindowHeight - kBarHeight;
    }
    return View::make(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
}

void MainWindow::addPage(Screen screen, bool modal, Gtk::StackTransitionType transition, bool animated) {
    auto* scene = Gtk::make_managed<SceneWidget>(animator_);
    scene->setAccessibleName(screen.title.empty() ? "Mugzap" : screen.title);
    scene->setRoot(screen.window);
    // A screen that follows the window's size gets it (and turns with its shape); others are letterboxed.
    if (screen.didResize) scene->setResizeHandler(screen.didResize);
    // Around a screen of another shape: the colour of the screen's own view.
    const auto& views = screen.window ? screen.window->subviews() : std::vector<std::shared_ptr<View>>{};
    if (!views.empty() && views.front()->backgroundColor()) scene->setLetterboxColor(*views.front()->backgroundColor());
    else if (modal) scene->setLetterboxColor({0, 0, 0, 1});
    if (screen.barInteraction) screen.barInteraction->setChangeHandler([this] { updateBarSensitivity(); });
    const std::string name = "screen" + std::to_string(++pageCounter_);
    if (!pages_.empty() && pages_.back().screen.didDisappear) pages_.back().screen.didDisappear(false);
    stack_.add(*scene, name);
    scene->setTakesKeys(!screensBlocked_);
    pages_.push_back({std::move(screen), modal, scene, scene});
    stack_.set_transition_type(animated ? transition : Gtk::StackTransitionType::NONE);
    stack_.set_visible_child(name);
    updateBar();
    focusTopScene();
}

void MainWindow::removeTop(Gtk::StackTransitionType transition, bool animated) {
    if (pages_.size() < 2) return;
    Page top = std::move(pages_.back());
    pages_.pop_back();
    if (top.screen.barInteraction) top.screen.barInteraction->setChangeHandler({});
    stack_.set_transition_type(animated ? transition : Gtk::StackTransitionType::NONE);
    stack_.set_visible_child(*pages_.back().widget);
    updateBar();
    focusTopScene();
    if (top.screen.didDisappear) top.screen.didDisappear(true);
    if (pages_.back().screen.willAppear) pages_.back().screen.willAppear();
    // The old page leaves the stack once its transition is over; its screen goes with it.
    Gtk::Widget* widget = top.widget;
    auto owner = std::make_shared<Screen>(std::move(top.screen));
    Glib::signal_timeout().connect_once([this, widget, owner] { stack_.remove(*widget); },
                                        animated ? kTransitionMs + 50 : 0);
}

void MainWindow::setRootScreen(Screen screen) {
    while (pages_.size() > 1) removeTop(Gtk::StackTransitionType::NONE, false);
    if (!pages_.empty()) {
        if (pages_.back().screen.barInteraction) pages_.back().screen.barInteraction->setChangeHandler({});
        stack_.remove(*pages_.back().widget);
        pages_.clear();
    }
    addPage(std::move(screen), false, Gtk::StackTransitionType::NONE, false);
}

void MainWindow::pushScreen(Screen screen, bool animated) {
    addPage(std::move(screen), false, Gtk::StackTransitionType::SLIDE_LEFT, animated);
}

void MainWindow::popScreen(bool animated) {
    if (pages_.empty() || pages_.back().modal) return;
    removeTop(Gtk::StackTransitionType::SLIDE_RIGHT, animated);
}

bool MainWindow::canFlip() {
    // The flip turns pages in 3-D, which the software (cairo) renderer cannot draw.
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(gobj()));
    return renderer && std::string_view(G_OBJECT_TYPE_NAME(renderer)) != "GskCairoRenderer";
}

void MainWindow::presentModally(Screen screen, ModalTransitionStyle style, bool animated) {
    const bool flip = style == ModalTransitionStyle::FlipHorizontal && canFlip();
    modalFlips_.push_back(flip);
    addPage(std::move(screen), true, flip ? Gtk::StackTransitionType::ROTATE_LEFT : Gtk::StackTransitionType::SLIDE_UP,
            animated);
}

void MainWindow::dismissModal(bool animated) {
    // The screens pushed over the modal one go with it, at once.
    const auto modal = std::find_if(pages_.rbegin(), pages_.rend(), [](const Page& page) { return page.modal; });
    if (modal == pages_.rend()) return;
    while (!pages_.back().modal) removeTop(Gtk::StackTransitionType::NONE, false);
    const bool flip = !modalFlips_.empty() && modalFlips_.back();
    if (!modalFlips_.empty()) modalFlips_.pop_back();
    removeTop(flip ? Gtk::StackTransitionType::ROTATE_RIGHT : Gtk::StackTransitionType::SLIDE_DOWN, animated);
}

std::shared_ptr<void> MainWindow::visibleScreenOwner() const {
    return pages_.empty() ? nullptr : pages_.back().screen.owner;
}

void MainWindow::popToRootScreen() {
    while (pages_.size() > 1) {
        if (pages_.back().modal && !modalFlips_.empty()) modalFlips_.pop_back();
        removeTop(Gtk::StackTransitionType::NONE, false);
    }
}

void MainWindow::setMainMenu(const Glib::RefPtr<Gio::MenuModel>& menu) {
    menu_.set_menu_model(menu);
    menu_.set_visible(static_cast<bool>(menu));
}

Gtk::Popover* MainWindow::popupMainMenu() {
    if (!menu_.get_menu_model()) return nullptr;
    menu_.popup();
    return menu_.get_popover();
}

void MainWindow::showToast(const std::string& text, const std::string& button, std::function<void()> action) {
    lastToast_ = text;
    AdwToast* toast = adw_toast_new(text.c_str());
    adw_toast_set_button_label(toast, button.c_str());
    g_signal_connect_data(
        toast, "button-clicked",
        G_CALLBACK(+[](AdwToast*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
        std::make_unique<std::function<void()>>(std::move(action)).release(),
        +[](gpointer data, GClosure*) {
            std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
        },
        GConnectFlags{});
    adw_toast_overlay_add_toast(ADW_TOAST_OVERLAY(toasts_), toast);
}

void MainWindow::closeTopModal() {
    if (!pages_.empty() && pages_.back().modal && pages_.back().screen.close) pages_.back().screen.close();
}

SceneWidget* MainWindow::topScene() const { return pages_.empty() ? nullptr : pages_.back().scene; }

Gtk::Widget& MainWindow::barScene(const std::shared_ptr<View>& item) {
    auto scene = std::make_unique<SceneWidget>(animator_);
    // Bar items show at their own size, on the bar's colour. A control that draws something gets
    // a hit area of at least 44 x 44 around its unchanged picture: a tap in the margin is its own.
    const Size size = item->bounds().size;
    const bool drawsNothing =
        !item->backgroundColor() && item->subviews().empty() && !std::dynamic_pointer_cast<ImageView>(item);
    const bool control = !drawsNothing && item->isUserInteractionEnabled();
    const Size area =
        control ? Size{std::max(size.width, kMinimumHitSide), std::max(size.height, kMinimumHitSide)} : size;
    auto holder = View::make(Rect({0, 0}, area));
    item->setCenter({area.width / 2, area.height / 2});
    holder->addSubview(item);
    if (area.width > size.width || area.height > size.height) {
        SceneWidget* target = scene.get();
        holder->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this, target, area](GestureRecognizer&) {
            // After this tap is over, and only while the scene is still on the bar.
            Glib::signal_idle().connect_once([this, target, area] {
                for (const auto& shown : barScenes_)
                    if (shown.get() == target) target->tap({area.width / 2, area.height / 2});
            });
        }));
    }
    scene->setRoot(holder);
    // In the Tab chain only with a control to press (not a spacer or a wider invisible target).
    scene->set_focusable(!focusableElements(*holder).empty());
    scene->setLetterboxColor({0, 0, 0, 0});
    scene->set_hexpand(false);
    scene->set_vexpand(false);
    scene->set_content_width(static_cast<int>(area.width));
    scene->set_content_height(static_cast<int>(area.height));
    scene->set_valign(Gtk::Align::CENTER);
    // An item that draws nothing (a spacer, a wider invisible target) gives way on a narrow bar.
    if (drawsNothing) scene->setMinimumWidth(0);
    barScenes_.push_back(std::move(scene));
    return *barScenes_.back();
}

void MainWindow::updateBar() {
    // Screens covered by the top one stay in the stack, but a screen reader reads the top one only.
    for (const Page& page : pages_)
        gtk_accessible_update_state(GTK_ACCESSIBLE(page.scene->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN,
                                    &page != &pages_.back(), -1);
    for (auto* box : {&leftButtons_, &leftItems_, &rightItems_})
        while (auto* child = box->get_first_child()) box->remove(*child);
    bar_.set_title_widget(title_);
    // A bar item's own tap can change the bar (pushing a screen): its scene goes once that tap is over.
    auto retired = std::make_shared<std::vector<std::unique_ptr<SceneWidget>>>(std::move(barScenes_));
    barScenes_.clear();
    if (!retired->empty()) Glib::signal_idle().connect_once([retired] { retired->clear(); });
    if (pages_.empty()) return;
    const Page& top = pages_.back();
    title_.set_text(top.screen.title.empty() ? "Mugzap" : top.screen.title);
    back_.set_visible(!top.modal && pages_.size() > 1);
    const bool closes = top.modal && top.screen.close;
    close_.set_visible(closes && !top.screen.closeButtonAtEnd);
    closeAtEnd_.set_visible(closes && top.screen.closeButtonAtEnd);
    for (Gtk::Button* button : {&close_, &closeAtEnd_})
        button->set_label(top.screen.closeButtonTitle.empty() ? "Done" : top.screen.closeButtonTitle);
    for (const BarButton& item : top.screen.leftBarButtons) {
        auto* button = Gtk::make_managed<Gtk::Button>(item.title);
        button->add_css_class("bar-button");
        button->signal_clicked().connect(item.action);
        leftButtons_.append(*button);
    }
    auto addItems = [this](Gtk::Box& box, const std::vector<std::shared_ptr<View>>& items, bool reversed) {
        std::vector<std::shared_ptr<View>> ordered(items);
        // The first right item sits at the bar's right edge.
        if (reversed) std::reverse(ordered.begin(), ordered.end());
        for (const auto& item : ordered) box.append(barScene(item));
    };
    addItems(leftItems_, top.screen.leftBarItems, false);
    addItems(rightItems_, top.screen.rightBarItems, true);
    if (top.screen.titleView) {
        // On a phone-narrow bar the title's picture gives way, down to a share of its width; the
        // whole of its place still takes its taps.
        auto& title = static_cast<SceneWidget&>(barScene(top.screen.titleView));
        const float width = title.root()->bounds().width();
        title.setMinimumWidth(static_cast<int>(std::ceil(width * kNarrowestTitle)));
        title.root()->setMinimumHitSide(title.root()->bounds().height() / kNarrowestTitle);
        bar_.set_title_widget(title);
    } else bar_.set_title_widget(title_);
    updateBarSensitivity();
}

void MainWindow::updateBarSensitivity() {
    const bool on =
        pages_.empty() || !pages_.back().screen.barInteraction || pages_.back().screen.barInteraction->isEnabled();
    for (Gtk::Widget* widget :
         std::initializer_list<Gtk::Widget*>{&back_, &close_, &closeAtEnd_, &leftButtons_, &leftItems_, &rightItems_})
        widget->set_sensitive(on);
    if (Gtk::Widget* titleWidget = bar_.get_title_widget()) titleWidget->set_sensitive(on);
}

}  // namespace mugzap
