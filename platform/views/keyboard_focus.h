#pragma once
// The keyboard's way through a screen's view tree: the controls Tab stops at,
// in reading order; the focused one and the ring drawn round it while the
// keyboard is in use; Enter and Space tap the focused control's centre through
// the gesture dispatch a finger's tap goes through, so that both do the same;
// arrows walk table rows and grid cells, scrolling them into view. Views that
// handle keys themselves (a text field, the editor) hear them first.

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/context.h"
#include "platform/views/accessibility.h"
#include "platform/views/gesture_dispatch.h"
#include "platform/views/key_press.h"

namespace mugzap {

class ScrollView;

// The ring's look: the app's orange, 3 points wide, its corners rounded, just outside the control.
inline constexpr Color kFocusRingColor{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1};
inline constexpr float kFocusRingWidth = 3;
inline constexpr float kFocusRingRadius = 6;
inline constexpr float kFocusRingOutset = 2;

// The elements of the tree Tab stops at, in reading order: focusable roles whose
// control a tap would reach (not covered by a sheet, not switched off, on the
// screen). The tree's order holds between containers; the controls side by side in one
// container are read row by row from the top, left to right within a row.
std::vector<AccessibleElement> focusableElements(View& root);

// Where a tap reaches the element's view: its centre, or failing that a point halfway
// to a corner (a small control partly under another); none when it cannot be reached.
std::optional<Point> activationPoint(View& root, const AccessibleElement& element);

// Strokes the ring round a rectangle of the context's space.
void drawFocusRing(BitmapContext& context, const Rect& frame);

class KeyboardFocus {
public:
    // Keys act on the dispatcher's tree; Enter and Space tap through it.
    explicit KeyboardFocus(GestureDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    // The focused control, when it is still in the tree and reachable.
    std::optional<AccessibleElement> focusedElement() const;
    View* focusedView() const { return focused_.lock().get(); }
    // Focuses a control of the tree (false: it is not one Tab stops at).
    bool focus(View& view);
    void clearFocus() { focused_.reset(); }

    // The ring shows from the first key that moves the focus until a pointer or finger is used.
    bool showsRing() const { return ringShown_; }
    void pointerUsed() { ringShown_ = false; }
    // The ring's rectangle in the root's space, while it shows.
    std::optional<Rect> ringFrame() const;

    // Tab or Shift+Tab: the next or previous control. Past the last (or before the
    // first) it wraps round, or with wrap false lets go of the focus and answers false.
    bool advance(bool backwards, bool wrap = true);
    // Scrolls the focused control's scroll view onwards until another of its controls shows
    // beyond the focused one, and focuses it; false when the content ends first.
    bool revealBeyond(ScrollView& scroll, View& focused, bool backwards);
    // Whether Tab's key wraps round (a host with other widgets to go on to lets it go instead).
    void setWrapsAround(bool wraps) { wrapsAround_ = wraps; }
    // A key: views on the focused control's way to the root first, then Tab, Enter, Space
    // and arrows, then the other views that handle keys, front-most first. False: nobody took it.
    bool handleKey(const KeyPress& key);

private:
    View* root() const { return dispatcher_.root().get(); }
    bool activate();
    bool arrow(Key key);
    bool offerToViews(const KeyPress& key, bool onFocusedPath);
    void setFocus(View& view);

    GestureDispatcher& dispatcher_;
    std::weak_ptr<View> focused_;
    bool ringShown_ = false;
    bool wrapsAround_ = true;
};

}  // namespace mugzap
