#include "platform/gtk/scene_widget.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/context.h"
#include "platform/gtk/cairo_image.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"
#include "platform/views/scroll_meaning.h"

namespace mugzap {

namespace {

// A GDK key as the views know keys; nullopt for keys they do not take.
std::optional<KeyPress> keyPressOf(unsigned keyval, Gdk::ModifierType state) {
    KeyPress key;
    key.shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
    key.control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
    const bool alt = (state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
    switch (keyval) {
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab:
        case GDK_KEY_ISO_Left_Tab: key.key = Key::Tab; return key;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: key.key = Key::Enter; return key;
        case GDK_KEY_space:
        case GDK_KEY_KP_Space: key.key = Key::Space; return key;
        case GDK_KEY_Escape: key.key = Key::Escape; return key;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: key.key = Key::Up; return key;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: key.key = Key::Down; return key;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: key.key = Key::Left; return key;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: key.key = Key::Right; return key;
        case GDK_KEY_BackSpace: key.key = Key::Backspace; return key;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete: key.key = Key::Delete; return key;
        default: break;
    }
    // Shortcuts with Ctrl or Alt are the application's; what a key types is the views'.
    const gunichar typed = gdk_keyval_to_unicode(keyval);
    if (key.control || alt || typed == 0 || !g_unichar_isprint(typed)) return std::nullopt;
    char utf8[8] = {};
    g_unichar_to_utf8(typed, utf8);
    return KeyPress::typing(utf8, key.shift);
}

}  // namespace

namespace {
constexpr double kDragThreshold = 8;
constexpr float kWheelZoomStep = 1.1f;
constexpr float kWheelRotationStep = 0.0872665f;  // 5°
constexpr float kSurfaceNotch = 20;
// Where nothing zooms, a wheel step scrolls by this many points.
constexpr float kWheelScrollStep = 40;
constexpr int kIdleRedrawTicks = 6;  // about ten frames a second when nothing animates
}  // namespace

SceneWidget::SceneWidget(Animator& animator) : animator_(animator), accessibility_(GTK_WIDGET(gobj())) {
    // A group of the elements; set before GTK first exposes the widget, after which its role is fixed.
    g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr);
    set_draw_func(sigc::mem_fun(*this, &SceneWidget::draw));
    // In the Tab chain, but a click leaves the focus where it is: pointing looks as it always did.
    set_focusable(true);
    set_focus_on_click(false);
    keyboard_.setWrapsAround(false);
    property_has_focus().signal_changed().connect([this] { queue_draw(); });
    set_hexpand(true);
    set_vexpand(true);
    setUpInput();
    // Animations and model changes show on the next frame.
    add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        const auto& root = dispatcher_.root();
        if ((root && animator_.isAnimating(*root, MainQueue::now())) || ++idleTicks_ >= kIdleRedrawTicks) {
            idleTicks_ = 0;
            queue_draw();
            // Elements follow the frames drawn: an animation moves them, a change of screen replaces them.
            syncAccessibility();
        }
        return true;
    });
    // The exposed elements are children of the widget: they go before it does.
    signal_destroy().connect([this] { accessibility_.clear(); });
}

// The tick callback goes with the widget; a pending tap's timer does not.
SceneWidget::~SceneWidget() {
    pendingTapTimer_.disconnect();
    accessibility_.clear();
}

void SceneWidget::setAccessibleName(const std::string& name) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

void SceneWidget::syncAccessibility() {
    if (accessibility_.sync(dispatcher_.root().get())) queue_allocate();
    reflectFocus();
}

void SceneWidget::size_allocate_vfunc(int width, int height, int baseline) {
    Gtk::DrawingArea::size_allocate_vfunc(width, height, baseline);
    accessibility_.allocate(fitScale(), rootOrigin());
}

void SceneWidget::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
    Gtk::DrawingArea::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::HORIZONTAL && minimumWidth_ >= 0) minimum = std::min(minimum, minimumWidth_);
}

void SceneWidget::on_resize(int width, int height) {
    Gtk::DrawingArea::on_resize(width, height);
    if (resizeHandler_ && width > 0 && height > 0)
        resizeHandler_({static_cast<float>(width), static_cast<float>(height)});
}

bool SceneWidget::pressKey(unsigned keyval, Gdk::ModifierType state) {
    const auto key = keyPressOf(keyval, state);
    if (!key || !takesKeys_) return false;
    const bool taken = keyboard_.handleKey(*key);
    queue_draw();
    // What GTK does with a key the tree left (Tab on past the last control) starts from the scene.
    reflectFocus();
    return taken;
}

bool SceneWidget::holdsFocus() const {
    const Gtk::Widget* child = get_focus_child();
    return has_focus() || (child && child->has_focus());
}

void SceneWidget::reflectFocus() { accessibility_.focus(keyboard_.focusedView()); }

void SceneWidget::takeFocusQuietly() {
    quietFocus_ = true;
    grab_focus();
    quietFocus_ = false;
}

bool SceneWidget::deliverTap(Point point, int presses) {
    const bool taken = dispatcher_.tap(point, presses);
    pendingTapTimer_.disconnect();
    if (dispatcher_.hasPendingTap()) {
        int doubleClickMs = 400;
        if (auto settings = Gtk::Settings::get_default()) doubleClickMs = settings->property_gtk_double_click_time();
        pendingTapTimer_ = Glib::signal_timeout().connect(
            [this] {
                dispatcher_.flushPendingTap();
                return false;
            },
            static_cast<unsigned>(doubleClickMs));
    }
    return taken;
}

bool SceneWidget::drag(Point from, Point translation, int steps) {
    if (!dispatcher_.panBegan(from)) return false;
    steps = std::max(1, steps);
    for (int i = 1; i < steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        const Point moved{translation.x * f, translation.y * f};
        dispatcher_.panChanged({from.x + moved.x, from.y + moved.y}, moved);
    }
    dispatcher_.panEnded({from.x + translation.x, from.y + translation.y}, translation);
    return true;
}

void SceneWidget::setRoot(std::shared_ptr<View> root) {
    dispatcher_.setRoot(std::move(root));
    queue_draw();
    syncAccessibility();
}

float SceneWidget::fitScale() const {
    const auto& root = dispatcher_.root();
    if (!root) return 1;
    const Size size = root->bounds().size;
    if (size.width <= 0 || size.height <= 0) return 1;
    return std::min(static_cast<float>(get_width()) / size.width, static_cast<float>(get_height()) / size.height);
}

Point SceneWidget::rootOrigin() const {
    const auto& root = dispatcher_.root();
    if (!root) return {};
    const float s = fitScale();
    const Size size = root->bounds().size;
    return {(static_cast<float>(get_width()) - size.width * s) / 2,
            (static_cast<float>(get_height()) - size.height * s) / 2};
}

Point SceneWidget::toRoot(double x, double y) const {
    if (!dispatcher_.root()) return {static_cast<float>(x), static_cast<float>(y)};
    const float s = fitScale();
    const Point o = rootOrigin();
    return {(static_cast<float>(x) - o.x) / s, (static_cast<float>(y) - o.y) / s};
}

void SceneWidget::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    ++frames_;
    cairo_t* c = cr->cobj();
    cairo_set_source_rgba(c, letterbox_.red, letterbox_.green, letterbox_.blue, letterbox_.alpha);
    cairo_paint(c);
    const auto& root = dispatcher_.root();
    if (!root) return;
    const Size size = root->bounds().size;
    const float s = fitScale();
    const int device = std::max(1, get_scale_factor());
    const int pw = static_cast<int>(std::ceil(size.width * s * static_cast<float>(device)));
    const int ph = static_cast<int>(std::ceil(size.height * s * static_cast<float>(device)));
    if (pw <= 0 || ph <= 0) return;

    // Drawn at the screen's pixel density, y downwards, as the view tree expects.
    BitmapContext context = BitmapContext::bitmapContext(pw, ph);
    context.translateCTM(0, static_cast<float>(ph));
    context.scaleCTM(1, -1);
    context.scaleCTM(s * static_cast<float>(device), s * static_cast<float>(device));
    root->renderPresentationInContext(context, animator_, MainQueue::now());
    if (holdsFocus())
        if (const auto ring = keyboard_.ringFrame()) drawFocusRing(context, *ring);
    const Image frame = context.makeImage();
    const Bitmap& bitmap = frame.bitmap();

    // GTK records the drawing and replays it later: cairo gets its own copy of the pixels.
    cairo_surface_t* surface = makeCairoSurface(frame);
    cairo_surface_set_device_scale(surface, device, device);
    const double ox = (width - static_cast<double>(bitmap.width()) / device) / 2;
    const double oy = (height - static_cast<double>(bitmap.height()) / device) / 2;
    cairo_set_source_surface(c, surface, std::round(ox), std::round(oy));
    cairo_paint(c);
    cairo_surface_destroy(surface);
}

void SceneWidget::setUpInput() {
    // Taps: single and double clicks or touches.
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int, double x, double y) {
        keyboard_.pointerUsed();
        dispatcher_.pressBegan(toRoot(x, y));
    });
    click->signal_released().connect([this](int presses, double x, double y) {
        dispatcher_.pressEnded(toRoot(x, y));
        if (!panning_) deliverTap(toRoot(x, y), presses);
    });
    click->signal_stopped().connect([this] { dispatcher_.pressEnded({}); });
    add_controller(click);

    // Pans: a drag past the threshold.
    auto drag = Gtk::GestureDrag::create();
    drag->signal_drag_begin().connect([this](double x, double y) {
        panning_ = false;
        dragStart_ = {static_cast<float>(x), static_cast<float>(y)};
    });
    drag->signal_drag_update().connect([this](double dx, double dy) {
        const float s = fitScale();
        const Point at = toRoot(dragStart_.x + dx, dragStart_.y + dy);
        if (!panning_ && std::hypot(dx, dy) >= kDragThreshold)
            panning_ = dispatcher_.panBegan(toRoot(dragStart_.x, dragStart_.y));
        if (panning_) dispatcher_.panChanged(at, {static_cast<float>(dx) / s, static_cast<float>(dy) / s});
    });
    drag->signal_drag_end().connect([this](double dx, double dy) {
        if (!panning_) return;
        const float s = fitScale();
        dispatcher_.panEnded(toRoot(dragStart_.x + dx, dragStart_.y + dy),
                             {static_cast<float>(dx) / s, static_cast<float>(dy) / s});
        // The click's release comes after: let it see the pan first, then forget it.
        Glib::signal_idle().connect_once([this] { panning_ = false; });
    });
    add_controller(drag);

    // Two-finger pinch and rotation on touch screens and touchpads.
    auto zoom = Gtk::GestureZoom::create();
    zoom->signal_begin().connect([this, z = zoom.get()](Gdk::EventSequence*) {
        double x = 0, y = 0;
        z->get_bounding_box_center(x, y);
        pinching_ = dispatcher_.pinchBegan(toRoot(x, y));
    });
    zoom->signal_scale_changed().connect([this, z = zoom.get()](double scale) {
        double x = 0, y = 0;
        z->get_bounding_box_center(x, y);
        if (pinching_) dispatcher_.pinchChanged(toRoot(x, y), static_cast<float>(scale));
    });
    zoom->signal_end().connect([this, z = zoom.get()](Gdk::EventSequence*) {
        double x = 0, y = 0;
        z->get_bounding_box_center(x, y);
        if (pinching_) dispatcher_.pinchEnded(toRoot(x, y), static_cast<float>(z->get_scale_delta()));
        pinching_ = false;
    });
    add_controller(zoom);

    auto rotate = Gtk::GestureRotate::create();
    rotate->signal_begin().connect([this, r = rotate.get()](Gdk::EventSequence*) {
        double x = 0, y = 0;
        r->get_bounding_box_center(x, y);
        rotating_ = dispatcher_.rotationBegan(toRoot(x, y));
    });
    rotate->signal_angle_changed().connect([this, r = rotate.get()](double, double delta) {
        double x = 0, y = 0;
        r->get_bounding_box_center(x, y);
        if (rotating_) dispatcher_.rotationChanged(toRoot(x, y), static_cast<float>(delta));
    });
    rotate->signal_end().connect([this, r = rotate.get()](Gdk::EventSequence*) {
        double x = 0, y = 0;
        r->get_bounding_box_center(x, y);
        if (rotating_) dispatcher_.rotationEnded(toRoot(x, y), static_cast<float>(r->get_angle_delta()));
        rotating_ = false;
    });
    add_controller(rotate);

    // Desktop mice: the wheel zooms (with Ctrl too: a pinch), Shift+wheel turns.
    auto motion = Gtk::EventControllerMotion::create();
    auto pointer = std::make_shared<Point>();
    motion->signal_motion().connect([this, pointer](double x, double y) {
        *pointer = {static_cast<float>(x), static_cast<float>(y)};
        dispatcher_.pointerMoved(toRoot(x, y));
    });
    motion->signal_leave().connect([this] { dispatcher_.pointerLeft(); });
    add_controller(motion);
    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    scroll->signal_scroll().connect(
        [this, pointer, s = scroll.get()](double dx, double dy) {
            const auto state = s->get_current_event_state();
            const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            const bool control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
            const bool wheel = gtk_event_controller_scroll_get_unit(s->gobj()) == GDK_SCROLL_UNIT_WHEEL;
            scrolled(toRoot(pointer->x, pointer->y), {static_cast<float>(dx), static_cast<float>(dy)},
                     scrollMeaning(wheel, shift, control), wheel);
            return true;
        },
        false);
    // The fingers lifted from the touchpad: the pan it made ends.
    scroll->signal_scroll_end().connect([this] { endScrollPan(); });
    add_controller(scroll);

    // Keys go to the tree's keyboard focus; Tab past the last control, and keys it leaves, go on to GTK.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect([this](guint keyval, guint,
                                              Gdk::ModifierType state) { return pressKey(keyval, state); },
                                       false);
    add_controller(keys);

    // Tab coming in from another widget: the first control (Shift+Tab: the last). GTK moves the
    // focus onto the widget itself; which key moved it is read off the keyboard.
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] {
        // The focus moving onto a control's exposed widget is the scene's own doing.
        if (get_focus_child()) return;
        keyboard_.clearFocus();
        if (quietFocus_) return;
        const auto keyboard = get_display()->get_default_seat()->get_keyboard();
        const bool shift = keyboard && (keyboard->get_modifier_state() & Gdk::ModifierType::SHIFT_MASK) ==
                                           Gdk::ModifierType::SHIFT_MASK;
        keyboard_.advance(shift, false);
        queue_draw();
        reflectFocus();
    });
    // Gone elsewhere: no exposed widget keeps a place in GTK's Tab chain.
    focus->signal_leave().connect([this] { reflectFocus(); });
    add_controller(focus);
}

void SceneWidget::scrolled(Point at, Point delta, ScrollMeaning meaning, bool wheel) {
    switch (meaning) {
        case ScrollMeaning::Turn: rotationStepAt(at, delta.y * kWheelRotationStep); break;
        case ScrollMeaning::Pinch:
            // A touchpad's distances count as a wheel's notches of this many pixels.
            pinchStepAt(at, std::pow(kWheelZoomStep, wheel ? -delta.y : -delta.y / kSurfaceNotch));
            break;
        case ScrollMeaning::Pan: scrollPanStep(at, delta); break;
    }
}

void SceneWidget::scrollPanStep(Point at, Point delta) {
    // Two fingers moving on a touchpad drag the content the way they move, as a finger on a touch screen would.
    const float s = fitScale();
    if (!scrollPanning_) {
        scrollPanFrom_ = at;
        scrollPanBy_ = {};
        scrollPanning_ = dispatcher_.panBegan(scrollPanFrom_);
        if (!scrollPanning_) return;
    }
    scrollPanBy_ = {scrollPanBy_.x - delta.x / s, scrollPanBy_.y - delta.y / s};
    dispatcher_.panChanged({scrollPanFrom_.x + scrollPanBy_.x, scrollPanFrom_.y + scrollPanBy_.y}, scrollPanBy_);
}

void SceneWidget::endScrollPan() {
    if (!scrollPanning_) return;
    scrollPanning_ = false;
    dispatcher_.panEnded({scrollPanFrom_.x + scrollPanBy_.x, scrollPanFrom_.y + scrollPanBy_.y}, scrollPanBy_);
}

void SceneWidget::pinchStepAt(Point at, float scale) {
    if (!dispatcher_.pinchBegan(at)) {
        // A list or a grid: the wheel scrolls it as a short drag would.
        if (scale == 1 || !dispatcher_.panBegan(at)) return;
        const Point moved{0, (scale > 1 ? 1 : -1) * kWheelScrollStep};
        dispatcher_.panChanged({at.x, at.y + moved.y}, moved);
        dispatcher_.panEnded({at.x, at.y + moved.y}, moved);
        return;
    }
    dispatcher_.pinchChanged(at, scale);
    dispatcher_.pinchEnded(at, scale);
}

void SceneWidget::rotationStepAt(Point at, float angle) {
    if (!dispatcher_.rotationBegan(at)) return;
    dispatcher_.rotationChanged(at, angle);
    dispatcher_.rotationEnded(at, angle);
}

}  // namespace mugzap
