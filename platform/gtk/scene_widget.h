#pragma once
// The on-screen host of a view tree: draws the tree as the animator presents
// it, scaled to fit the widget and centred, and turns pointer, touch, wheel
// and touchpad input into the tree's tap, pan, pinch and rotation recognisers
// (a touchpad's two-finger scroll pans, a mouse wheel zooms). It takes the
// keyboard's focus in GTK's Tab chain: Tab walks the tree's controls and goes
// on to the next widget after the last, keys go to the tree's keyboard focus,
// and the focused control gets a ring once the keyboard is used.

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "platform/gtk/scene_accessibility.h"
#include "platform/views/gesture_dispatch.h"
#include "platform/views/keyboard_focus.h"
#include "platform/views/scroll_meaning.h"
#include "platform/views/view.h"

namespace mugzap {

class Animator;

class SceneWidget : public Gtk::DrawingArea {
public:
    explicit SceneWidget(Animator& animator);
    ~SceneWidget() override;

    // The tree to show; the root's bounds are the logical size.
    void setRoot(std::shared_ptr<View> root);
    const std::shared_ptr<View>& root() const { return dispatcher_.root(); }
    // Letterbox colour around the root when the widget's shape differs.
    void setLetterboxColor(const Color& color) { letterbox_ = color; }
    // A tap at a point of the root's space, as if the user had made it.
    bool tap(Point point) { return deliverTap(point, 1); }
    // A one-finger drag from a point of the root's space by a translation, in steps, as if the user had made it.
    bool drag(Point from, Point translation, int steps = 8);
    // A scroll at a point of the root's space by a wheel's notches or a surface's distance, as if the user
    // had made it; endScrollPan is the fingers lifting from a touchpad.
    void scrolled(Point at, Point delta, ScrollMeaning meaning, bool wheel);
    void endScrollPan();
    // Called with the widget's size in points whenever it changes.
    void setResizeHandler(std::function<void(Size)> handler) { resizeHandler_ = std::move(handler); }
    // The keyboard's way through the tree.
    KeyboardFocus& keyboard() { return keyboard_; }
    // A key as the widget's key controller gets it: true when the tree took it.
    bool pressKey(unsigned keyval, Gdk::ModifierType state);
    // Off while something over the tree takes its input (the progress overlay while it blocks).
    void setTakesKeys(bool takes) { takesKeys_ = takes; }
    // Takes GTK's focus with no control focused and no ring, as a screen that just came does.
    void takeFocusQuietly();
    // How many frames have been drawn.
    long framesDrawn() const { return frames_; }
    // The least width the widget asks for, when it may be narrower than its content (which it then fits).
    void setMinimumWidth(int width) {
        minimumWidth_ = width;
        queue_resize();
    }
    // The least width set, or -1.
    int minimumWidth() const { return minimumWidth_; }
    // The name assistive technology reads for the scene as a whole (the screen's title).
    void setAccessibleName(const std::string& name);
    // The elements exposed to assistive technology, as of the last frame.
    const SceneAccessibility& accessibility() const { return accessibility_; }
    // Brings the exposed elements in line with the tree now, rather than on the next frame.
    void syncAccessibility();
    // Whether GTK's focus is on the scene or on one of its exposed elements.
    bool holdsFocus() const;

protected:
    void on_resize(int width, int height) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    // Widget coordinates to the root's, and the root's scale on screen.
    Point toRoot(double x, double y) const;
    float fitScale() const;
    // Where the root's origin sits in the widget (the letterbox's offset).
    Point rootOrigin() const;
    void setUpInput();
    void pinchStepAt(Point at, float scale);
    void rotationStepAt(Point at, float angle);
    // A touchpad's two-finger scroll as a pan, from where it started, until the fingers lift.
    void scrollPanStep(Point at, Point delta);
    // Taps go through the dispatcher; a single tap that waits for a double tap is let go after the double-click time.
    bool deliverTap(Point point, int presses);

    Animator& animator_;
    GestureDispatcher dispatcher_;
    KeyboardFocus keyboard_{dispatcher_};
    Color letterbox_{0.15f, 0.15f, 0.15f, 1};
    long frames_ = 0;
    int idleTicks_ = 0;
    // Pan: begun only once the pointer moved past the drag threshold.
    bool panning_ = false;
    Point dragStart_;
    bool pinching_ = false;
    bool rotating_ = false;
    double rotateStartAngle_ = 0;
    bool scrollPanning_ = false;
    Point scrollPanFrom_, scrollPanBy_;
    sigc::connection pendingTapTimer_;
    std::function<void(Size)> resizeHandler_;
    int minimumWidth_ = -1;  // none: the content's width
    // Assistive technology follows GTK's focus: while the scene holds it, the keyboard's control's widget does.
    void reflectFocus();
    bool takesKeys_ = true;
    bool quietFocus_ = false;
    SceneAccessibility accessibility_;
};

}  // namespace mugzap
