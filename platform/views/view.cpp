/*
 * Implements the view tree: parents own children through shared pointers, with a raw back-pointer
 * up, and each view maps its bounds space into its parent's by a centre and a transform about the
 * bounds' middle. Drawing walks the tree depth first, placing each subview by its model values or
 * by the animator's presentation at a time. On the animated path a view may draw from a cached
 * bitmap of itself, which setNeedsDisplay drops up the whole chain of ancestors when the tree
 * changes.
 */
#include "platform/views/view.h"

#include <algorithm>
#include <cmath>

#include "platform/views/animator.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

std::shared_ptr<View> View::make(const Rect& frame) { return std::make_shared<View>(frame); }

// The bitmap of a rasterised view: its drawing bounds at a pixel density.
struct View::Raster {
    std::shared_ptr<const Bitmap> pixels;
    float scale = 0;
    Rect area;
};

View::View(const Rect& frame) { setFrame(frame); }

View::~View() {
    // Children and recognizers may outlive this view through other owners, so their back-pointers
    // are cleared.
    for (auto& sub : subviews_) sub->superview_ = nullptr;
    for (auto& r : recognizers_) r->view_ = nullptr;
}

Rect View::frame() const {
    const float w = bounds_.size.width, h = bounds_.size.height;
    // Example: bounds 100 × 50, no transform and centre (60, 40) give (10, 15, 100, 50); a
    // rotation gives the larger box around the turned corners.
    Rect turned = transform_.apply(Rect(-w / 2, -h / 2, w, h));
    return {turned.origin.x + center_.x, turned.origin.y + center_.y, turned.size.width, turned.size.height};
}

Rect View::hitArea() const {
    // With a minimum side of 44, bounds 20 × 30 at the origin grow to (−12, −7, 44, 44); sides
    // already 44 or more, or a minimum of 0, leave the bounds as they are.
    const float dx = std::max(0.0f, minimumHitSide_ - bounds_.width()) / 2;
    const float dy = std::max(0.0f, minimumHitSide_ - bounds_.height()) / 2;
    return {bounds_.minX() - dx, bounds_.minY() - dy, bounds_.width() + 2 * dx, bounds_.height() + 2 * dy};
}

void View::setFrame(const Rect& frame) {
    // The bounds' origin and the transform are left alone, so with a non-identity transform
    // frame() does not read back the same rectangle.
    center_ = {frame.midX(), frame.midY()};
    bounds_.size = {frame.width(), frame.height()};
    superviewNeedsDisplay();
}

void View::setNeedsDisplay() {
    // Each ancestor's cached bitmap contains this view's drawing, so all of them up to the root
    // are dropped.
    for (const View* v = this; v; v = v->superview_) v->raster_.reset();
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAtIndex(view, subviews_.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this) return;
    const std::shared_ptr<View> keep = view;  // removal below may drop the last other owner
    if (view->superview_) view->removeFromSuperview();
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), keep);
    keep->superview_ = this;
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    // The parent is held in a local and the back-pointer cleared before the erase, since the erase
    // may drop the last owner of this view.
    View* parent = superview_;
    if (!parent) return;
    superview_ = nullptr;
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; }),
                   siblings.end());
    parent->setNeedsDisplay();
}

void View::bringSubviewToFront(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
    if (it == subviews_.end()) return;
    std::rotate(it, it + 1, subviews_.end());
    setNeedsDisplay();
}

View* View::viewWithTag(int tag) {
    // Depth first, this view before its subviews; with the default tag 0, asking for 0 returns
    // this view unless its tag was changed.
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

AffineTransform View::toSuperview() const {
    // Bounds space to the parent's: about the bounds' middle, turned, then to the centre.
    const float mx = bounds_.origin.x + bounds_.size.width / 2, my = bounds_.origin.y + bounds_.size.height / 2;
    return AffineTransform::makeTranslation(-mx, -my)
        .concat(transform_)
        .concat(AffineTransform::makeTranslation(center_.x, center_.y));
}

AffineTransform View::transformToSuperview() const { return toSuperview(); }

namespace {
// From a view's bounds space to the root's, following every parent up.
AffineTransform toRoot(const View* view) {
    AffineTransform t;
    // The root's own placement is not applied, so the result is in the root's bounds space; a null
    // view gives the identity.
    for (const View* v = view; v && v->superview(); v = v->superview()) {
        t = t.concat(v->transformToSuperview());
    }
    return t;
}
}  // namespace

Point View::convertPointToView(Point point, const View* other) const {
    return toRoot(other).inverted().apply(toRoot(this).apply(point));
}

Point View::convertPointFromView(Point point, const View* other) const {
    return toRoot(this).inverted().apply(toRoot(other).apply(point));
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    std::erase_if(recognizers_, [&](const auto& r) {
        if (r.get() != &recognizer) return false;
        r->view_ = nullptr;
        return true;
    });
}

void View::drawContent(BitmapContext&) const {}

void View::renderInContext(BitmapContext& context) const { render(context, nullptr, 0, false); }

void View::renderPresentationInContext(BitmapContext& context, const Animator& animator, double now) const {
    render(context, &animator, now, true);
}

void View::render(BitmapContext& context, const Animator* animator, double now, bool rasterOk) const {
    const float alpha = animator ? animator->presentation(*this, now).alpha : alpha_;
    if (hidden_ || alpha <= 0) return;
    // The bitmap cache is tried only on the presentation path, and not while a bitmap is being
    // built, where rasterOk is false.
    if (animator && shouldRasterize_ && rasterOk && drawRaster(context, *animator, now, alpha)) return;
    // Alpha below 1 fades the whole subtree. A view that draws in one pass just lowers the
    // context's alpha; any other goes through a transparency layer, so overlapping children blend
    // together before the fade.
    if (alpha < 1 && drawsInOnePass()) {
        context.saveGState();
        context.setAlpha(context.alpha() * alpha);
        renderLayer(context, animator, now, rasterOk);
        context.restoreGState();
        return;
    }
    const bool layered = alpha < 1;
    if (layered) context.beginTransparencyLayer();
    renderLayer(context, animator, now, rasterOk);
    if (layered) context.endTransparencyLayer(alpha);
}

void View::renderLayer(BitmapContext& context, const Animator* animator, double now, bool rasterOk) const {
    context.saveGState();
    // The bounds as a path, rounded when the view has a corner radius: filled by the background, clipped to.
    auto outline = [&] {
        context.beginPath();
        if (cornerRadius_ > 0) context.addRoundedRect(bounds_, cornerRadius_);
        else context.addRect(bounds_);
    };
    if (backgroundColor_ && backgroundColor_->alpha > 0) {
        context.setFillColor(*backgroundColor_);
        outline();
        context.fillPath();
    }
    // The clip comes after the background fill and before the content and subviews, so it bounds
    // only their drawing.
    if (clipsToBounds_) {
        outline();
        context.clip();
    }
    if (animator) drawContentOnScreen(context);
    else drawContent(context);
    for (const auto& sub : subviews_) {
        context.saveGState();
        if (animator) {
            // The presented placement; content drawn in the model bounds is stretched onto the presented ones.
            const ViewPresentation p = animator->presentation(*sub, now);
            const Rect& mb = sub->bounds_;
            // A zero model side keeps scale 1; otherwise model width 100 presented as 150 gives sx
            // 1.5.
            const float sx = mb.size.width > 0 ? p.bounds.size.width / mb.size.width : 1;
            const float sy = mb.size.height > 0 ? p.bounds.size.height / mb.size.height : 1;
            // A moving bounds origin (a scroll) moves the content and the subviews with it.
            const float mx = p.bounds.origin.x + mb.size.width / 2, my = p.bounds.origin.y + mb.size.height / 2;
            context.concatCTM(AffineTransform::makeTranslation(-mx, -my)
                                  .concat(AffineTransform::makeScale(sx, sy))
                                  .concat(p.transform)
                                  .concat(AffineTransform::makeTranslation(p.center.x, p.center.y)));
        } else {
            context.concatCTM(sub->toSuperview());
        }
        sub->render(context, animator, now, rasterOk);
        context.restoreGState();
    }
    context.restoreGState();
}

bool View::drawRaster(BitmapContext& context, const Animator& animator, double now, float alpha) const {
    // Only an upright, unstretched placement is a plain copy of the bitmap's pixels.
    const AffineTransform device = context.deviceTransform();
    const bool plain = device.b == 0 && device.c == 0 && device.a > 0 && device.a == device.d;
    // While the animator moves this view a cached bitmap would be stale, so it is dropped and the
    // view drawn live.
    if (!plain || animator.isAnimating(*this, now)) {
        raster_.reset();
        return false;
    }
    const float scale = device.a;
    const Rect area = drawingBounds();
    if (!raster_ || raster_->scale != scale || !(raster_->area == area)) {
        // Example: scale 2 and area (−2, −2, 24, 24) give a 48 × 48 pixel bitmap, with the area's
        // corner moved to its origin.
        BitmapContext offscreen = BitmapContext::imageContext({area.width() * scale, area.height() * scale});
        offscreen.scaleCTM(scale, scale);
        offscreen.translateCTM(-area.minX(), -area.minY());
        // rasterOk false makes views inside draw live into this bitmap instead of using their own
        // cached ones.
        renderLayer(offscreen, &animator, now, false);
        raster_ = std::make_unique<Raster>(Raster{offscreen.makeImage().sharedBitmap(), scale, area});
    }
    // To the nearest whole pixel: half a pixel off is not seen, and a copy at whole pixels keeps it sharp.
    const Point origin = device.apply(area.origin);
    context.drawBitmapAtPixel(*raster_->pixels, static_cast<int>(std::lround(origin.x)),
                              static_cast<int>(std::lround(origin.y)), alpha);
    return true;
}

}  // namespace mugzap
