#pragma once
// Views: rectangles in a tree, each with its own coordinate space (bounds),
// placed in its parent's by a centre and an affine transform about that
// centre. They draw with the drawing layer and know nothing of any toolkit:
// a headless host renders them into bitmaps, an on-screen host shows them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/context.h"
#include "platform/graphics/geometry.h"
#include "platform/views/accessibility.h"
#include "platform/views/key_press.h"

namespace mugzap {

class Animator;
class GestureRecognizer;

// The least side of a finger's target: controls drawn smaller take touches in this much.
inline constexpr float kMinimumHitSide = 44;

// Numbered as views number their content modes.
enum class ViewContentMode : int {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
};

class View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> make(const Rect& frame = {});
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The bounding box, in the parent's space, of the bounds turned by the transform about the centre.
    Rect frame() const;
    // Sets the centre and the bounds' size from the rectangle.
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }
    Point center() const { return center_; }
    void setCenter(Point center) { center_ = center; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    // No colour, or a colour with alpha 0, is clear.
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    ViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(ViewContentMode mode) { contentMode_ = mode; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // A control drawn smaller than a finger still takes touches in at least side x side around its centre.
    void setMinimumHitSide(float side) { minimumHitSide_ = side; }
    // Where the view takes touches, in its bounds space: the bounds, grown to the minimum hit side.
    Rect hitArea() const;
    // What screen readers and the keyboard know of the view (no role: not an element).
    const Accessibility& accessibility() const { return accessibility_; }
    void setAccessibility(AccessibleRole role, std::string label, std::string description = {}) {
        accessibility_ = {role, std::move(label), std::move(description)};
    }
    void setAccessibilityLabel(std::string label) { accessibility_.label = std::move(label); }
    // Keys offered to the view before the keyboard's own moves (see keyboard_focus.h): true when it took the key.
    using KeyHandler = std::function<bool(const KeyPress&, const KeyTarget&)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    const KeyHandler& keyHandler() const { return keyHandler_; }

    // The tree. A view added elsewhere leaves its old parent first.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    // This view or the first view below it with the tag.
    View* viewWithTag(int tag);

    // Maps points between this view's bounds space and another view's in the
    // same tree (nullptr: the root's).
    Point convertPointToView(Point point, const View* other) const;
    Point convertPointFromView(Point point, const View* other) const;
    // This view's bounds space to its parent's.
    AffineTransform transformToSuperview() const;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Draws this view and its subtree; the context's transform must map this
    // view's bounds space, y downwards. The view's own centre and transform are not applied.
    void renderInContext(BitmapContext& context) const;
    // The same, drawing every view of the subtree as the animator presents it
    // at time now (for on-screen hosts); the view's own placement still is not applied.
    void renderPresentationInContext(BitmapContext& context, const Animator& animator, double now) const;

    // Whether the view's content keeps changing with time (a running layer animation), so that hosts keep drawing.
    virtual bool isAnimatingContinuously() const { return false; }

protected:
    // The view's own content, in its bounds space, after the background.
    virtual void drawContent(BitmapContext& context) const;
    // The same for an on-screen frame, where a view may draw from what it kept of earlier frames.
    virtual void drawContentOnScreen(BitmapContext& context) const { drawContent(context); }

private:
    AffineTransform toSuperview() const;
    void render(BitmapContext& context, const Animator* animator, double now) const;

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    int tag_ = 0;
    float alpha_ = 1;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    float minimumHitSide_ = 0;
    std::optional<Color> backgroundColor_;
    Accessibility accessibility_;
    KeyHandler keyHandler_;
    ViewContentMode contentMode_ = ViewContentMode::ScaleToFill;
    std::vector<std::shared_ptr<View>> subviews_;
    View* superview_ = nullptr;  // not owning: a parent outlives its attachment of us
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace mugzap
