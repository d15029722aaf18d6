#include "tests/gtk/script_driver.h"

#include <adwaita.h>
#include <glob.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>

#include "app/app_delegate.h"
#include "app/home_view_controller.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/gtk/adw_alert_presenter.h"
#include "platform/gtk/cairo_image.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/photo_input.h"
#include "platform/gtk/scene_widget.h"
#include "platform/graphics/image_codec.h"
#include "platform/resources/named_image.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/label.h"
#include "sharing/desktop_sharing.h"
#include "sharing/share_pictures.h"
#include "social/graph/kt_facebook.h"
#include "tests/gtk/x_window.h"
#include "tests/support/offline_stand_ins.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "platform/views/scroll_meaning.h"
#include "platform/views/scroll_view.h"
#include "platform/views/table_view.h"
#include "ui/progress_overlay.h"

namespace mugzap::test {

namespace {

constexpr int kTickMs = 20;
// A window can be between frames with nothing to render yet: a snapshot is tried on this many ticks.
constexpr int kSnapshotAttempts = 50;
// How long the home screen must stay up before it counts as shown, and an alert before it is kept.
constexpr double kSettleSeconds = 0.5;
// What a key press from the X server takes to reach the application's widgets.
constexpr double kKeySettleSeconds = 0.15;
// How long a window may take to come to an asked size.
constexpr double kFitWaitSeconds = 5;

ScriptDriver::Poll done() {
    return [] { return true; };
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

bool anyMatch(const std::string& pattern) {
    glob_t found{};
    const bool matched = ::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return matched;
}

// The visible button labelled title inside widget, depth first.
Gtk::Button* findButton(Gtk::Widget& widget, const std::string& title) {
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget);
        button && button->get_visible() && button->is_sensitive() && button->get_label().raw() == title)
        return button;
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (Gtk::Button* found = findButton(*child, title)) return found;
    return nullptr;
}

// Runs xdotool with the X window focused first: XTEST's key presses arrive as a keyboard's do,
// through the X server, so that GTK's own shortcuts and focus handling see them. Done: the poll.
ScriptDriver::Poll xdotool(Gtk::Window& window, const std::vector<std::string>& command) {
    const unsigned long xid = xWindowOf(window);
    if (xid == 0) return done();
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", std::to_string(xid)};
    argv.insert(argv.end(), command.begin(), command.end());
    auto finished = std::make_shared<bool>(false);
    try {
        Glib::Pid pid{};
        Glib::spawn_async("", argv, Glib::SpawnFlags::SEARCH_PATH | Glib::SpawnFlags::DO_NOT_REAP_CHILD,
                          Glib::SlotSpawnChildSetup(), &pid);
        Glib::signal_child_watch().connect(
            [finished](Glib::Pid child, int) {
                Glib::spawn_close_pid(child);
                *finished = true;
            },
            pid);
    } catch (const Glib::Error& e) {
        std::fprintf(stderr, "mugzap-app: cannot run xdotool: %s\n", e.what());
        return [] { return false; };
    }
    return [finished] { return *finished; };
}

// The keyboard-focused control of the scene that has GTK's focus (the top screen's or a bar item's).
std::optional<AccessibleElement> keyboardFocused(MainWindow& window) {
    for (Gtk::Widget* w = window.get_focus(); w; w = w->get_parent())
        if (auto* scene = dynamic_cast<SceneWidget*>(w)) return scene->keyboard().focusedElement();
    return std::nullopt;
}

std::shared_ptr<ZiraDorevViewController> editorOf(MugzapApplication& app) {
    auto home = app.delegate() ? app.delegate()->homeScreen() : nullptr;
    return home ? home->editor() : nullptr;
}

// The centre of the editor's pasted copy, on screen (its window's space), or nothing.
std::optional<Point> copyOnScreen(const ZiraDorevViewController& editor, const std::string& index) {
    const auto copies = editor.pastedCopies();
    const auto i = static_cast<std::size_t>(std::stoul(index));
    if (i >= copies.size()) return std::nullopt;
    return copies[i]->superview()->convertPointToView(copies[i]->center(), nullptr);
}

// A file list of one file, as a drop or a copy in a file manager carries it.
GValue fileListValue(const std::string& path) {
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    GFile* file = g_file_new_for_path(path.c_str());
    GSList one{file, nullptr};
    g_value_take_boxed(&value, gdk_file_list_new_from_list(&one));
    g_object_unref(file);
    return value;
}

// Puts content on the clipboard of the window's display and pastes it, as Ctrl+V does.
void pasteContent(MugzapApplication& app, GdkContentProvider* content) {
    gdk_clipboard_set_content(gdk_display_get_clipboard(app.window()->get_display()->gobj()), content);
    g_object_unref(content);
    app.activate_action("paste");
}

// The web view inside widget, depth first.
WebKitWebView* findWebView(GtkWidget* widget) {
    if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        if (WebKitWebView* found = findWebView(child)) return found;
    return nullptr;
}

// The shown label with the text at or below view, front-most first.
const Label* findLabel(const View& view, const std::string& text) {
    if (view.isHidden() || view.alpha() <= 0.01f) return nullptr;
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (const Label* found = findLabel(**it, text)) return found;
    const auto* label = dynamic_cast<const Label*>(&view);
    return label && label->text() == text ? label : nullptr;
}

// The first view at or below view with the tag and a gesture recognizer (every view starts with tag 0).
View* tappableWithTag(View& view, int tag) {
    // A scroll view's drag recognizers do not make it tappable.
    const auto& recognizers = view.gestureRecognizers();
    const bool tappable = std::any_of(recognizers.begin(), recognizers.end(),
                                      [](const auto& r) { return dynamic_cast<TapGestureRecognizer*>(r.get()); });
    if (view.tag() == tag && tappable) return &view;
    for (const auto& sub : view.subviews())
        if (View* found = tappableWithTag(*sub, tag)) return found;
    return nullptr;
}

const TableView* firstTable(const View& view) {
    if (auto* table = dynamic_cast<const TableView*>(&view)) return table;
    for (const auto& child : view.subviews())
        if (const TableView* found = firstTable(*child)) return found;
    return nullptr;
}

// The mean difference of a colour channel between two pictures of one size; negative when the sizes differ.
double meanDifference(const Image& a, const Image& b) {
    const Bitmap &x = a.bitmap(), &y = b.bitmap();
    if (x.width() != y.width() || x.height() != y.height() || x.width() == 0) return -1;
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const Rgba p = x.pixel(column, row), q = y.pixel(column, row);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return total / (3.0 * x.width() * x.height());
}

Image decoded(const std::string& bytes) {
    auto image = decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return image ? image.value() : Image();
}

// ---- Fit: nothing overlaps, every control is a finger's size ---------------------------------

bool overlaps(const Rect& a, const Rect& b) {
    constexpr float kSlack = 0.5f;
    return a.minX() + kSlack < b.maxX() && b.minX() + kSlack < a.maxX() && a.minY() + kSlack < b.maxY() &&
           b.minY() + kSlack < a.maxY();
}

// A rectangle of a view's bounds space in its root's space (the bounding box of its corners).
Rect rectInRoot(const View& view, const Rect& r) {
    const Point corners[] = {view.convertPointToView(r.origin, nullptr),
                             view.convertPointToView({r.maxX(), r.minY()}, nullptr),
                             view.convertPointToView({r.minX(), r.maxY()}, nullptr),
                             view.convertPointToView({r.maxX(), r.maxY()}, nullptr)};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Piece {
    const View* view;
    Rect area;  // a control's hit area, a picture's frame; in the root's space
    bool control;
};

// The visible controls (views with a pressed look) and pictures of a screen, leaving out what
// is shown inside a scroll view (the editor's photo and the faces pasted on it).
void collectPieces(const View& view, std::vector<Piece>& pieces) {
    if (view.isHidden() || view.alpha() <= 0.01f || dynamic_cast<const ScrollView*>(&view)) return;
    const auto& recognizers = view.gestureRecognizers();
    const bool control =
        view.isUserInteractionEnabled() && std::any_of(recognizers.begin(), recognizers.end(), [](const auto& r) {
            return dynamic_cast<PressGestureRecognizer*>(r.get()) != nullptr;
        });
    if (control) pieces.push_back({&view, rectInRoot(view, view.hitArea()), true});
    else if (dynamic_cast<const ImageView*>(&view)) pieces.push_back({&view, rectInRoot(view, view.bounds()), false});
    for (const auto& child : view.subviews()) collectPieces(*child, pieces);
}

bool isAncestor(const View* a, const View* b) {
    for (const View* v = b->superview(); v; v = v->superview())
        if (v == a) return true;
    return false;
}

std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.minX(), r.minY(), r.width(), r.height());
    return text;
}

// What is wrong with the screen's pieces, or nothing: on screen (scale s) each control takes at
// least 44 x 44, each piece lies inside the screen, and no two pieces overlap.
std::optional<std::string> screenMisfit(const View& root, float s) {
    const Rect screen = root.bounds();
    std::vector<Piece> all;
    collectPieces(root, all);
    // A picture that holds another piece wholly is a backdrop (a table's paper, the instructions' panel).
    std::vector<Piece> pieces;
    for (const Piece& p : all) {
        const bool backdrop = !p.control && std::any_of(all.begin(), all.end(), [&](const Piece& q) {
            return q.view != p.view && !isAncestor(q.view, p.view) && rectIntersection(q.area, p.area) == q.area;
        });
        if (!backdrop) pieces.push_back(p);
    }
    for (const Piece& p : pieces) {
        if (p.control && (p.area.width() * s < kMinimumHitSide - 0.5f || p.area.height() * s < kMinimumHitSide - 0.5f))
            return "a control takes taps in only " + describe(p.area) + " at scale " + std::to_string(s);
        const Rect drawn = rectInRoot(*p.view, p.view->bounds());
        if (drawn.minX() < -0.5f || drawn.minY() < -0.5f || drawn.maxX() > screen.maxX() + 0.5f ||
            drawn.maxY() > screen.maxY() + 0.5f)
            return "a piece at " + describe(drawn) + " is cut off by the screen's edge";
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            if (!isAncestor(pieces[i].view, pieces[j].view) && !isAncestor(pieces[j].view, pieces[i].view) &&
                overlaps(pieces[i].area, pieces[j].area))
                return describe(pieces[i].area) + " overlaps " + describe(pieces[j].area);
    return std::nullopt;
}

// The header bar's visible buttons, labels and drawn items: none overlaps another, all inside the window.
void collectBarWidgets(Gtk::Widget& widget, std::vector<Gtk::Widget*>& found) {
    if (!widget.get_visible() || !widget.get_mapped()) return;
    if (dynamic_cast<Gtk::Button*>(&widget) || dynamic_cast<Gtk::MenuButton*>(&widget) ||
        dynamic_cast<Gtk::Label*>(&widget) || dynamic_cast<SceneWidget*>(&widget)) {
        found.push_back(&widget);
        return;
    }
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        collectBarWidgets(*child, found);
}

std::optional<std::string> barMisfit(Gtk::Window& window) {
    Gtk::Widget* bar = nullptr;
    std::function<void(Gtk::Widget&)> findBar = [&](Gtk::Widget& w) {
        if (!bar && GTK_IS_HEADER_BAR(w.gobj())) bar = &w;
        for (Gtk::Widget* child = w.get_first_child(); child && !bar; child = child->get_next_sibling())
            findBar(*child);
    };
    findBar(window);
    if (!bar) return "no header bar";
    std::vector<Gtk::Widget*> widgets;
    collectBarWidgets(*bar, widgets);
    std::vector<Rect> rects;
    for (Gtk::Widget* w : widgets) {
        graphene_rect_t b;
        if (!gtk_widget_compute_bounds(w->gobj(), GTK_WIDGET(window.gobj()), &b)) continue;
        const Rect r(b.origin.x, b.origin.y, b.size.width, b.size.height);
        if (r.width() < 1 || r.height() < 1) continue;
        if (r.minX() < -0.5f || r.maxX() > static_cast<float>(window.get_width()) + 0.5f)
            return "a bar widget at " + describe(r) + " lies outside the window " + std::to_string(window.get_width()) +
                   " px wide";
        for (const Rect& other : rects)
            if (overlaps(r, other)) return "bar widgets at " + describe(r) + " and " + describe(other) + " overlap";
        rects.push_back(r);
    }
    return std::nullopt;
}

bool saveSnapshot(Gtk::Widget& window, const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return saveWindowSnapshot(window, path);
}

}  // namespace

const std::map<std::string, ScriptDriver::StepKind>& ScriptDriver::stepKinds() {
    using Args = std::vector<std::string>;
    static const std::map<std::string, StepKind> kinds = {
        {"open",
         {1,
          [](ScriptDriver& d, const Args& a) {
              d.app_.open(Gio::File::create_for_commandline_arg(a[0]));
              return done();
          }}},
        {"wait-home",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              auto since = std::make_shared<double>(0);
              return [&d, since] {
                  if (!d.homeShown()) return (*since = 0), false;
                  if (*since == 0) *since = MainQueue::now();
                  return MainQueue::now() - *since >= kSettleSeconds;
              };
          }}},
        {"wait-bombing",
         {0,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const std::string flash = a.empty() ? "" : a[0];
              return [&d, flash, flashSaved = false, seenAt = 0.0]() mutable {
                  auto home = d.app_.delegate()->homeScreen();
                  auto editor = home ? home->editor() : nullptr;
                  if (!editor || editor->isLoading() || editor->pastedCopies().empty()) return false;
                  // The bombing's flash covers the whole window until its animation has ended.
                  const View* window = editor->view()->superview();
                  const bool moving = d.app_.window()->isTransitioning();
                  const bool flashing = !d.app_.window()->windowOverlay()->subviews().empty();
                  if (flashing && !moving && !flash.empty() && !flashSaved)
                      flashSaved = saveSnapshot(*d.app_.window(), flash);  // evidence, not checked
                  if (!window || flashing || moving) return false;
                  const double now = MainQueue::now();
                  if (seenAt == 0) {
                      seenAt = now;
                      const double from = d.app_.photoOpenedAt() > 0 ? d.app_.photoOpenedAt() : d.stepStartedAt_;
                      std::printf("mugzap-app: the first bombing ended %.2f s after the photo was chosen\n",
                                  now - from);
                      std::fflush(stdout);
                  }
                  return now - seenAt >= 0.2;  // one more frame, so that the end state is on screen
              };
          }}},
        // The promotion drawer on the home screen, or the interstitial over it, in a state:
        // "bouncing" (the handle on its way in), "handle" or "open" (at rest there and drawn),
        // "interstitial" (presented, and drawn).
        {"wait-promotion",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const std::string state = a[0];
              if (state != "bouncing" && state != "handle" && state != "open" && state != "interstitial") {
                  d.fail("wait-promotion takes bouncing, handle, open or interstitial, not " + state);
                  return done();
              }
              return [&d, state, seenAt = 0.0]() mutable {
                  if (!d.promotionIn(state)) return (seenAt = 0), false;
                  if (state == "bouncing") return true;  // caught on the way: no time to settle
                  if (seenAt == 0) seenAt = MainQueue::now();
                  return MainQueue::now() - seenAt >= kSettleSeconds;
              };
          }}},
        {"wait-alert",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d, before = d.alertsPresented_, seenAt = 0.0]() mutable {
                  if (d.alertsPresented_ == before) return false;
                  if (seenAt == 0) seenAt = MainQueue::now();
                  return MainQueue::now() - seenAt >= kSettleSeconds;  // drawn by then
              };
          }}},
        {"tap",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              SceneWidget* scene = d.topScene();
              if (!scene || !scene->tap(parsePoint(a[0]))) d.fail("nothing on screen takes a tap at " + a[0]);
              return done();
          }}},
        {"drag",
         {2,
          [](ScriptDriver& d, const Args& a) -> Poll {
              // Waits until something there takes the drag: a view still moving in takes no touches.
              return [&d, from = parsePoint(a[0]), by = parsePoint(a[1])] {
                  SceneWidget* scene = d.topScene();
                  return scene && scene->drag(from, by);
              };
          }}},
        {"bar-button",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const std::string title = joined(a);
              for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
                  if (!window->get_visible()) continue;
                  if (Gtk::Button* button = findButton(*window, title)) {
                      button->activate();
                      return done();
                  }
              }
              d.fail("no button \"" + title + "\" on screen");
              return done();
          }}},
        // The editor: its instructions, its pasted copies.
        {"close-instructions",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d, tapped = false]() mutable {
                  auto editor = editorOf(d.app_);
                  if (!editor || editor->instructionView().isHidden()) return true;
                  if (!tapped && editor->instructionView().alpha() >= 1.0f && d.topScene()) {
                      const Rect r = editor->instructionView().frame();
                      tapped = d.topScene()->tap({r.midX(), r.midY()});
                  }
                  return false;
              };
          }}},
        // A key press from the X server's keyboard (XTEST), as xdotool names keys: Tab, shift+Tab,
        // Return, ctrl+o; to the newest window (a chooser, an alert), else the main one.
        {"key",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              Gtk::Window* other = d.newestOtherWindow();
              return xdotool(other ? *other : *d.app_.window(), {"key", "--clearmodifiers", a[0]});
          }}},
        {"type",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              Gtk::Window* other = d.newestOtherWindow();
              return xdotool(other ? *other : *d.app_.window(), {"type", "--delay", "30", joined(a)});
          }}},
        // Tab until the keyboard's focus is on the named control (at most 20 presses).
        {"tab-to",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, name = joined(a), presses = 0, pressing = Poll(), pressedAt = 0.0]() mutable {
                  // Each press is looked at once GTK has had the time to take it.
                  if (pressing && !pressing()) return false;
                  if (pressing && pressedAt == 0) pressedAt = MainQueue::now();
                  if (pressing && MainQueue::now() - pressedAt < kKeySettleSeconds) return false;
                  const auto focused = keyboardFocused(*d.app_.window());
                  if (focused && focused->accessibility.label == name) return true;
                  pressedAt = 0;
                  if (++presses > 20) {
                      d.fail("Tab never reached " + name);
                      return true;
                  }
                  pressing = xdotool(*d.app_.window(), {"key", "--clearmodifiers", "Tab"});
                  return false;
              };
          }}},
        // The keyboard's focus is on the named control (its name starting so), with its ring showing.
        {"expect-focus",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, name = joined(a)] {
                  const auto focused = keyboardFocused(*d.app_.window());
                  return focused && focused->accessibility.label.starts_with(name);
              };
          }}},
        // Remembers where the focused control is, for expect-focus-moved.
        {"note-focus",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              const auto focused = keyboardFocused(*d.app_.window());
              if (!focused) d.fail("nothing has the keyboard's focus");
              else d.notedFocus_ = Point{focused->frame.midX(), focused->frame.midY()};
              return done();
          }}},
        // The focused control moved by DX,DY points on screen since note-focus (within a point).
        {"expect-focus-moved",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, by = parsePoint(a[0])] {
                  const auto focused = keyboardFocused(*d.app_.window());
                  if (!focused || !d.notedFocus_) return false;
                  return std::abs(focused->frame.midX() - d.notedFocus_->x - by.x) <= 1 &&
                         std::abs(focused->frame.midY() - d.notedFocus_->y - by.y) <= 1;
              };
          }}},
        {"tap-copy",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              auto editor = editorOf(d.app_);
              const auto at = editor ? copyOnScreen(*editor, a[0]) : std::nullopt;
              if (!at || !d.topScene() || !d.topScene()->tap(*at)) d.fail("no pasted copy " + a[0] + " to tap");
              return done();
          }}},
        {"drag-copy",
         {2,
          [](ScriptDriver& d, const Args& a) -> Poll {
              auto editor = editorOf(d.app_);
              const auto at = editor ? copyOnScreen(*editor, a[0]) : std::nullopt;
              if (!at || !d.topScene() || !d.topScene()->drag(*at, parsePoint(a[1]))) {
                  d.fail("no pasted copy " + a[0] + " to drag");
                  return done();
              }
              const auto moved = copyOnScreen(*editor, a[0]);
              const Point by = parsePoint(a[1]);
              if (!moved || std::abs(moved->x - at->x - by.x) > 1 || std::abs(moved->y - at->y - by.y) > 1)
                  d.fail("pasted copy " + a[0] + " did not follow the drag");
              return done();
          }}},
        // The open editor's copies are matched to their faces (on) or pasted as they are (off).
        {"expect-blended",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              if (a[0] != "on" && a[0] != "off") d.fail("expect-blended takes on or off");
              return [&d, on = a[0] == "on"] {
                  auto editor = editorOf(d.app_);
                  return editor && editor->blendCopies() == on;
              };
          }}},
        // At X,Y: three wheel notches zoom the editor's photo in; then a touchpad's two-finger scroll
        // moves it without zooming.
        {"expect-touchpad-pans",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              auto editor = editorOf(d.app_);
              SceneWidget* scene = d.topScene();
              if (!editor || !scene) {
                  d.fail("no editor");
                  return done();
              }
              const ScrollView& photo = editor->photoScrollView();
              const Point at = parsePoint(a[0]);
              const float before = photo.zoomScale();
              scene->scrolled(at, {0, -3}, ScrollMeaning::Pinch, true);
              const float zoomed = photo.zoomScale();
              const Point from = photo.contentOffset();
              for (int i = 0; i < 5; ++i) scene->scrolled(at, {8, 8}, ScrollMeaning::Pan, false);
              scene->endScrollPan();
              const Point to = photo.contentOffset();
              if (zoomed <= before) d.fail("the wheel did not zoom in");
              else if (photo.zoomScale() != zoomed) d.fail("the touchpad's scroll zoomed");
              else if (to.x <= from.x && to.y <= from.y) d.fail("the touchpad's scroll did not move the photo");
              return done();
          }}},
        {"expect-selected",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d] {
                  auto editor = editorOf(d.app_);
                  return editor && editor->isEditing();
              };
          }}},
        // A bar item (a view, not a button): the index counts the left items, then the right ones, then the title.
        {"tap-bar-item",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const auto& scenes = d.app_.window()->barScenes();
              const auto i = static_cast<std::size_t>(std::stoul(a[0]));
              if (i >= scenes.size() || !scenes[i]->root()) {
                  d.fail("no bar item " + a[0]);
                  return done();
              }
              const Rect r = scenes[i]->root()->bounds();
              if (!scenes[i]->tap({r.midX(), r.midY()})) d.fail("bar item " + a[0] + " takes no tap");
              return done();
          }}},
        // The centre of the top screen's view with the tag that takes taps (a table row's button, say).
        {"tap-tag",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              SceneWidget* scene = d.topScene();
              View* view = scene && scene->root() ? tappableWithTag(*scene->root(), std::stoi(a[0])) : nullptr;
              if (!view || !view->superview() ||
                  !scene->tap(view->superview()->convertPointToView(view->center(), nullptr)))
                  d.fail("nothing tagged " + a[0] + " takes a tap");
              return done();
          }}},
        // The main window's size in points (a landscape shape turns the editor's screen).
        {"resize",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const Point size = parsePoint(a[0]);
              d.app_.window()->set_default_size(static_cast<int>(size.x), static_cast<int>(size.y));
              return done();
          }}},
        {"expect-default-size",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const Point size = parsePoint(a[0]);
              int width = 0, height = 0;
              d.app_.window()->get_default_size(width, height);
              if (width != static_cast<int>(size.x) || height != static_cast<int>(size.y))
                  d.fail("the window's size is " + std::to_string(width) + "," + std::to_string(height));
              return done();
          }}},
        // GTK's style and the home screen's background both light, or both dark.
        {"expect-appearance",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const bool dark = a[0] == "dark";
              const bool gtkDark = adw_style_manager_get_dark(adw_style_manager_get_default());
              const auto background = d.app_.delegate()->homeScreen()->view()->backgroundColor();
              const bool homeDark = background && background->red + background->green + background->blue < 1.5f;
              if (gtkDark != dark || homeDark != dark)
                  d.fail("GTK's style is " + std::string(gtkDark ? "dark" : "light") + ", the home screen's " +
                         (homeDark ? "dark" : "light"));
              return done();
          }}},
        // The window can be as narrow as W: its content asks for no more.
        {"expect-min-width",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              int minimum = 0, natural = 0, ignored = 0;
              d.app_.window()->get_child()->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored,
                                                    ignored);
              std::printf("mugzap-app: the window's content needs %d px across\n", minimum);
              std::fflush(stdout);
              if (minimum > std::stoi(a[0])) d.fail("the window cannot be narrower than " + std::to_string(minimum));
              return done();
          }}},
        {"dump",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              std::function<void(Gtk::Widget&, int)> walk = [&](Gtk::Widget& w, int depth) {
                  int mn = 0, nt = 0, ig = 0;
                  w.measure(Gtk::Orientation::HORIZONTAL, -1, mn, nt, ig, ig);
                  if (depth < 9 && w.get_visible())
                      std::printf("%*s%s min %d nat %d w %d\n", depth * 2, "", G_OBJECT_TYPE_NAME(w.gobj()), mn, nt,
                                  w.get_width());
                  for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c, depth + 1);
              };
              walk(*d.app_.window(), 0);
              return done();
          }}},
        // The window controls a desktop shows ("icon:minimize,maximize,close"; phone shells show ":close").
        {"decoration-layout",
         {1,
          [](ScriptDriver&, const Args& a) {
              Gtk::Settings::get_default()->property_gtk_decoration_layout() = a[0];
              return done();
          }}},
        // The top screen's table is at most W wide and centred.
        {"expect-table-within",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              SceneWidget* scene = d.topScene();
              const TableView* table = scene && scene->root() ? firstTable(*scene->root()) : nullptr;
              if (!table) {
                  d.fail("no table on screen");
                  return done();
              }
              const Point centre = table->superview()->convertPointToView(table->center(), nullptr);
              const float width = table->bounds().size.width;
              if (width > std::stof(a[0]) || std::abs(centre.x - scene->root()->bounds().midX()) > 1)
                  d.fail("the table is " + std::to_string(width) + " wide, centred at " + std::to_string(centre.x));
              return done();
          }}},
        // The top screen's table shows the end of its rows (scrolled there when they are taller than it).
        {"expect-table-at-end",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              SceneWidget* scene = d.topScene();
              const TableView* table = scene && scene->root() ? firstTable(*scene->root()) : nullptr;
              if (!table) {
                  d.fail("no table on screen");
                  return done();
              }
              const float end = table->contentOffset().y + table->bounds().height();
              if (std::abs(end - table->contentSize().height) > 1)
                  d.fail("the table shows down to " + std::to_string(end) + " of " +
                         std::to_string(table->contentSize().height));
              return done();
          }}},
        // The window has the asked size, its bar's widgets and the top screen's controls and pictures
        // do not overlap and stay inside, and every control takes taps in at least 44 x 44 on screen.
        {"expect-fit",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, size = parsePoint(a[0]), since = MainQueue::now(), last = std::pair{0, 0},
                      steadySince = 0.0]() mutable {
                  MainWindow& window = *d.app_.window();
                  int width = 0, height = 0;
                  window.get_default_size(width, height);
                  if (width != static_cast<int>(size.x) || height != static_cast<int>(size.y)) {
                      d.fail("the window's size is " + std::to_string(width) + " x " + std::to_string(height));
                      return true;
                  }
                  // The allocation (inside the window's frame) stays the same for a moment: the window is there.
                  const std::pair now{window.get_width(), window.get_height()};
                  if (now != last || window.isTransitioning()) {
                      last = now;
                      steadySince = MainQueue::now();
                      if (MainQueue::now() - since > kFitWaitSeconds) d.fail("the window does not settle");
                      return false;
                  }
                  if (MainQueue::now() - steadySince < kSettleSeconds) return false;
                  if (now.first > width || now.second > height) {
                      d.fail("the window grew to " + std::to_string(now.first) + " x " + std::to_string(now.second));
                      return true;
                  }
                  SceneWidget* scene = d.topScene();
                  if (!scene || !scene->root()) return false;
                  const Size root = scene->root()->bounds().size;
                  const float s = std::min(static_cast<float>(scene->get_width()) / root.width,
                                           static_cast<float>(scene->get_height()) / root.height);
                  auto misfit = screenMisfit(*scene->root(), s);
                  if (!misfit) misfit = barMisfit(window);
                  if (misfit) d.fail(*misfit);
                  return true;
              };
          }}},
        // Every bar item that takes taps is at least 44 x 44 on screen; a tap at the top left
        // corner of item N (outside a smaller picture) is the item's.
        {"expect-bar-hit-areas",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              for (const auto& scene : d.app_.window()->barScenes()) {
                  const bool control = scene->root() && !scene->root()->subviews().empty() &&
                                       scene->root()->subviews().front()->isUserInteractionEnabled() &&
                                       scene->minimumWidth() != 0;
                  if (control && (scene->get_width() < 44 || scene->get_height() < 44))
                      d.fail("a bar item takes taps in only " + std::to_string(scene->get_width()) + " x " +
                             std::to_string(scene->get_height()));
              }
              return done();
          }}},
        {"tap-bar-item-corner",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              const auto& scenes = d.app_.window()->barScenes();
              const auto i = static_cast<std::size_t>(std::stoul(a[0]));
              if (i >= scenes.size() || !scenes[i]->tap({1, 1}))
                  d.fail("bar item " + a[0] + " takes no tap at its corner");
              return done();
          }}},
        {"expect-toast",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, text = joined(a)] { return d.app_.window()->lastToast() == text; };
          }}},
        {"expect-landscape",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d] {
                  auto editor = editorOf(d.app_);
                  return editor && isLandscape(editor->interfaceOrientation());
              };
          }}},
        // Takes the alerts with the tag away without an answer, as leaving the application does.
        {"dismiss-alerts",
         {1,
          [](ScriptDriver& d, const Args& a) {
              d.app_.alerts()->dismissAlertsWithTag(std::stoi(a[0]));
              return done();
          }}},
        // While the editor finds its faces, the header bar's buttons and items take no input.
        {"expect-bar-inactive-while-loading",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d] {
                  auto editor = editorOf(d.app_);
                  if (!editor || !editor->isLoading() || d.app_.window()->visibleScreenOwner() != editor) return false;
                  if (d.app_.window()->isBarSensitive()) d.fail("the bar takes input while the editor loads");
                  return true;
              };
          }}},
        {"close-modal",
         {0,
          [](ScriptDriver& d, const Args&) {
              d.app_.window()->closeTopModal();
              return done();
          }}},
        // A photo file dropped onto the window, or pasted as a copied file, or as picture data of a type.
        {"drop",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              GValue value = fileListValue(a[0]);
              gboolean taken = FALSE;
              g_signal_emit_by_name(d.app_.photoInput()->dropTarget().gobj(), "drop", &value, 10.0, 10.0, &taken);
              g_value_unset(&value);
              if (!taken) d.fail("the window did not take the drop of " + a[0]);
              return done();
          }}},
        {"paste-file",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              GValue value = fileListValue(a[0]);
              pasteContent(d.app_, gdk_content_provider_new_for_value(&value));
              g_value_unset(&value);
              return done();
          }}},
        {"paste-data",
         {2,
          [](ScriptDriver& d, const Args& a) -> Poll {
              gchar* contents = nullptr;
              gsize length = 0;
              if (!g_file_get_contents(a[0].c_str(), &contents, &length, nullptr)) {
                  d.fail("cannot read " + a[0]);
                  return done();
              }
              GBytes* bytes = g_bytes_new_take(contents, length);
              pasteContent(d.app_, gdk_content_provider_new_for_bytes(a[1].c_str(), bytes));
              g_bytes_unref(bytes);
              return done();
          }}},
        // How many screens are stacked in the window, the home screen included.
        {"expect-screens",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, count = std::stoul(a[0])] {
                  return d.app_.window()->screenCount() == count && !d.app_.window()->isTransitioning();
              };
          }}},
        // An action of the application, as its menu item or shortcut starts it.
        {"action",
         {1,
          [](ScriptDriver& d, const Args& a) {
              d.app_.activate_action(a[0]);
              return done();
          }}},
        // Closes the newest window other than the main one (an About window, say).
        {"close-other-window",
         {0,
          [](ScriptDriver& d, const Args&) {
              if (Gtk::Window* other = d.newestOtherWindow()) other->close();
              else d.fail("no other window to close");
              return done();
          }}},
        {"close-window",
         {0,
          [](ScriptDriver& d, const Args&) {
              d.app_.window()->close();
              return done();
          }}},
        // Answers the alert on top with its button of that label, once there is one.
        {"answer-alert",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, label = joined(a)] {
                  Gtk::Window* shown = d.newestOtherWindow();
                  auto* dialog =
                      shown && ADW_IS_MESSAGE_DIALOG(shown->gobj()) ? ADW_MESSAGE_DIALOG(shown->gobj()) : nullptr;
                  for (int i = 0; dialog; ++i) {
                      const std::string id = std::to_string(i);
                      if (!adw_message_dialog_has_response(dialog, id.c_str())) break;
                      if (label == adw_message_dialog_get_response_label(dialog, id.c_str())) {
                          adw_message_dialog_response(dialog, id.c_str());
                          gtk_window_destroy(GTK_WINDOW(dialog));
                          return true;
                      }
                  }
                  return false;
              };
          }}},
        {"wait",
         {1,
          [](ScriptDriver&, const Args& a) -> Poll {
              const double until = MainQueue::now() + std::stod(a[0]);
              return [until] { return MainQueue::now() >= until; };
          }}},
        {"watch-overlay",
         {1,
          [](ScriptDriver& d, const Args& a) {
              // Evidence of the overlay on the way, whenever it shows; not checked.
              d.watchers_.push_back([&d, path = a[0]] {
                  return ProgressOverlay::sharedView().visible() && !d.app_.window()->isTransitioning() &&
                         saveSnapshot(*d.app_.window(), path);
              });
              return done();
          }}},
        {"expect-window",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, title = joined(a)] {
                  Gtk::Window* shown = d.newestOtherWindow();
                  return shown && shown->get_title().raw() == title;
              };
          }}},
        // The main menu opened from its button, on its own.
        {"snapshot-main-menu",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, path = a[0], attempts = 0]() mutable {
                  Gtk::Popover* menu = d.app_.window()->popupMainMenu();
                  if (menu && menu->get_mapped() && saveSnapshot(*menu, path)) {
                      menu->popdown();
                      std::printf("mugzap-app: saved %s\n", path.c_str());
                      std::fflush(stdout);
                      return true;
                  }
                  if (++attempts >= kSnapshotAttempts) d.fail("could not save the main menu into " + path);
                  return false;
              };
          }}},
        {"snapshot",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, path = a[0], attempts = 0]() mutable {
                  Gtk::Window* other = d.newestOtherWindow();
                  if (saveSnapshot(other ? *other : *d.app_.window(), path)) {
                      std::printf("mugzap-app: saved %s\n", path.c_str());
                      std::fflush(stdout);
                      return true;
                  }
                  if (++attempts >= kSnapshotAttempts) d.fail("could not save " + path);
                  return false;
              };
          }}},
        {"expect-file",
         {1, [](ScriptDriver&, const Args& a) -> Poll { return [pattern = a[0]] { return anyMatch(pattern); }; }}},
        // Runs PROGRAM URL beside the application, as the desktop does when a URL of its
        // scheme is opened: the running application receives the URL. Waits for it to end.
        {"launch-second",
         {2,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return d.runBeside({a[0], a[1]}, "the second launch");
          }}},
        // Runs a program while the application goes on answering (a client of its accessibility
        // objects); waits for it to end, and fails when it fails.
        {"run-beside", {1, [](ScriptDriver& d, const Args& a) -> Poll { return d.runBeside(a, joined(a)); }}},
        {"expect-facebook-session",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d] {
                  const KTFacebook* facebook = d.app_.facebook();
                  if (!facebook || !facebook->isSessionValid()) return false;
                  std::printf("mugzap-app: signed in with %s\n", facebook->accessToken()->c_str());
                  std::fflush(stdout);
                  return true;
              };
          }}},
        // Taps the shown label with the text (a table row, an action sheet's button) once it is on screen.
        {"tap-label",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, text = joined(a)] {
                  SceneWidget* scene = d.topScene();
                  if (!scene || !scene->root() || d.app_.window()->isTransitioning()) return false;
                  const Label* label = findLabel(*scene->root(), text);
                  if (!label) return false;
                  if (!scene->tap(label->superview()->convertPointToView(label->center(), nullptr)))
                      d.fail("the label \"" + text + "\" takes no tap");
                  return true;
              };
          }}},
        // Runs the script in the web page of the newest other window (a sign-in page) once it has loaded.
        {"web-script",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, script = joined(a)] {
                  Gtk::Window* shown = d.newestOtherWindow();
                  WebKitWebView* view = shown ? findWebView(GTK_WIDGET(shown->gobj())) : nullptr;
                  const char* title = view ? webkit_web_view_get_title(view) : nullptr;
                  if (!view || webkit_web_view_is_loading(view) || !title || !*title) return false;
                  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr);
                  return true;
              };
          }}},
        // A post to the Graph stand-in's path; a picture in it must be the share screen's, watermarked.
        {"expect-graph-post",
         {1,
          [](ScriptDriver& d, const Args& a) -> Poll {
              return [&d, path = a[0]] {
                  const GraphStandIn* graph = d.standIns_ ? d.standIns_->graph() : nullptr;
                  if (!graph) return d.fail("no Graph stand-in (--stand-ins)"), true;
                  for (const auto& post : graph->posts()) {
                      if (post.path != path) continue;
                      const auto message = post.fields.find("message");
                      std::printf("mugzap-app: posted to %s: %s\n", path.c_str(),
                                  message == post.fields.end() ? "" : message->second.c_str());
                      std::fflush(stdout);
                      if (!post.jpeg.empty()) d.expectWatermarkedShare(decoded(post.jpeg), 3);
                      return true;
                  }
                  return false;
              };
          }}},
        // A tweet with a picture at the Twitter stand-in: the share screen's, watermarked, as PNG.
        {"expect-tweet",
         {0,
          [](ScriptDriver& d, const Args&) -> Poll {
              return [&d] {
                  const TwitterStandIn* twitter = d.standIns_ ? d.standIns_->twitter() : nullptr;
                  if (!twitter) return d.fail("no Twitter stand-in (--stand-ins)"), true;
                  const auto uploads = twitter->uploads();
                  if (uploads.empty()) return false;
                  std::printf("mugzap-app: tweeted: %s\n", uploads.back().status.c_str());
                  std::fflush(stdout);
                  d.expectWatermarkedShare(decoded(uploads.back().media), 0);
                  return true;
              };
          }}},
        {"quit",
         {0,
          [](ScriptDriver& d, const Args&) {
              d.finish(0);
              return done();
          }}},
    };
    return kinds;
}

std::variant<std::vector<ScriptStep>, std::string> parseScript(const std::vector<std::string>& lines) {
    std::vector<ScriptStep> steps;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        ScriptStep step;
        step.text = line;
        if (!(words >> step.name) || step.name.starts_with('#')) continue;
        for (std::string word; words >> word;) step.args.push_back(word);
        const auto kind = ScriptDriver::stepKinds().find(step.name);
        if (kind == ScriptDriver::stepKinds().end()) return "unknown step \"" + line + "\"";
        if (step.args.size() < kind->second.arguments) return "too few arguments in \"" + line + "\"";
        steps.push_back(std::move(step));
    }
    return steps;
}

ScriptDriver::ScriptDriver(MugzapApplication& app, std::vector<ScriptStep> script, double stepTimeout)
    : app_(app), script_(std::move(script)), stepTimeout_(stepTimeout) {}

void ScriptDriver::start() {
    app_.alerts()->setPresentedHandler([this](Gtk::Window&) { ++alertsPresented_; });
    // Runs only when no handler before it kept the window open.
    app_.window()->signal_close_request().connect(
        [] {
            std::printf("mugzap-app: the window closed\n");
            std::fflush(stdout);
            return false;
        },
        true);
    Glib::signal_timeout().connect([this] { return tick(); }, kTickMs);
}

bool ScriptDriver::tick() {
    std::erase_if(watchers_, [](const Poll& watch) { return watch(); });
    while (!done_) {
        if (!current_) {
            if (next_ == script_.size()) {
                finish(0);
                break;
            }
            stepStartedAt_ = MainQueue::now();
            const ScriptStep& step = script_[next_];
            current_ = stepKinds().at(step.name).start(*this, step.args);
            if (done_) break;
        }
        if (!current_()) {
            if (!done_ && MainQueue::now() - stepStartedAt_ > stepTimeout_)
                fail("did not come about within " + std::to_string(static_cast<int>(stepTimeout_)) + " s");
            break;
        }
        current_ = nullptr;
        ++next_;
    }
    return !done_;
}

ScriptDriver::Poll ScriptDriver::runBeside(const std::vector<std::string>& argv, const std::string& what) {
    auto ended = std::make_shared<std::optional<bool>>();
    try {
        Glib::Pid pid{};
        Glib::spawn_async("", argv, Glib::SpawnFlags::DO_NOT_REAP_CHILD | Glib::SpawnFlags::SEARCH_PATH,
                          Glib::SlotSpawnChildSetup(), &pid);
        Glib::signal_child_watch().connect(
            [ended](Glib::Pid child, int status) {
                Glib::spawn_close_pid(child);
                *ended = status == 0;
            },
            pid);
    } catch (const Glib::Error& error) {
        fail("cannot run " + argv[0] + ": " + error.what());
    }
    return [this, ended, what] {
        if (*ended && !**ended) fail(what + " failed");
        return ended->has_value();
    };
}

void ScriptDriver::fail(const std::string& reason) {
    if (done_) return;
    const std::string step = next_ < script_.size() ? script_[next_].text : "";
    std::fprintf(stderr, "mugzap-app-driver: step %zu \"%s\": %s\n", next_ + 1, step.c_str(), reason.c_str());
    finish(1);
}

void ScriptDriver::finish(int status) {
    done_ = true;
    status_ = status;
    app_.quit();
}

bool ScriptDriver::homeShown() const {
    SceneWidget* scene = topScene();
    MainWindow* window = app_.window();
    return scene && scene->framesDrawn() >= 3 && !window->isTransitioning() &&
           window->visibleScreenOwner() == std::shared_ptr<void>(app_.delegate()->homeScreen()) &&
           !ProgressOverlay::sharedView().visible() && !newestOtherWindow();
}

bool ScriptDriver::promotionIn(const std::string& state) const {
    MainWindow* window = app_.window();
    if (state == "interstitial") return window->screenCount() == 2 && !window->isTransitioning();
    auto home = app_.delegate() ? app_.delegate()->homeScreen() : nullptr;
    if (!home || window->isTransitioning()) return false;
    // The drawer is what the promotions put into the home screen's window beside its view.
    const auto homeWindow = home->screen().window;
    const auto& views = homeWindow->subviews();
    const View* drawer = views.size() == 2 ? views[1].get() : nullptr;
    if (!drawer) return false;
    // The drawer takes no touches while it moves: a bounce, a slide open or shut.
    const bool moving = !drawer->isUserInteractionEnabled();
    if (state == "bouncing") return moving && drawer->transform() != AffineTransform();
    if (moving || drawer->transform() != AffineTransform()) return false;
    const float y = drawer->frame().minY();
    return state == "open" ? y == 0 : y > 0 && y < homeWindow->bounds().height();
}

SceneWidget* ScriptDriver::topScene() const { return app_.window() ? app_.window()->topScene() : nullptr; }

Gtk::Window* ScriptDriver::newestOtherWindow() const {
    // The newest window other than the main one (a chooser, an alert, the camera), when one is up.
    Gtk::Window* shown = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w != app_.window() && w->get_visible() && w->get_mapped()) shown = w;
    return shown;
}

void ScriptDriver::expectWatermarkedShare(const Image& picture, double tolerance) {
    const auto share = app_.sharing() ? app_.sharing()->shownScreen() : nullptr;
    if (!share) return fail("no share screen to compare the posted picture with");
    const Image plain = share->imageToPost();
    const double toWatermarked = meanDifference(picture, watermarkImage(plain, imageNamed("8")));
    const double toPlain = meanDifference(picture, plain);
    if (toWatermarked < 0 || toWatermarked > tolerance || toPlain <= toWatermarked)
        fail("the posted picture is not the watermarked one (mean difference " + std::to_string(toWatermarked) +
             ", to the plain picture " + std::to_string(toPlain) + ")");
}

Point ScriptDriver::parsePoint(const std::string& text) {
    float x = 0, y = 0;
    if (std::sscanf(text.c_str(), "%f,%f", &x, &y) != 2) return {-1, -1};
    return {x, y};
}

}  // namespace mugzap::test
