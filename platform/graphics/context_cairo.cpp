// BitmapContext over a cairo image surface that draws straight into our Bitmap.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/graphics/context.h"
#include "platform/graphics/pixel_math.h"

namespace mugzap {

namespace {

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, the order a, b, c, d, tx, ty are passed in;
// fromCairo reads them back in the same order, so a transform survives the round trip.
cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
            static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

cairo_filter_t filterFor(InterpolationQuality quality) {
    switch (quality) {
        case InterpolationQuality::None: return CAIRO_FILTER_NEAREST;
        case InterpolationQuality::Low: return CAIRO_FILTER_BILINEAR;
        case InterpolationQuality::High: return CAIRO_FILTER_BEST;
        default: return CAIRO_FILTER_GOOD;
    }
}

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// Cairo only reads from a source surface; it takes a non-const pointer all the same.
SurfacePtr wrapForReading(const Bitmap& bitmap) {
    // The surface borrows the bitmap's words in place, so it must not outlive the bitmap; both
    // callers keep it local to one draw.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.words().data()));
    return SurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height(),
                                                          bitmap.bytesPerRow()));
}

// What cairo's gstate does not keep for us.
struct PaintState {
    // Colours, context alpha and quality are applied only at draw time, so they are kept here and
    // saved and restored in step with cairo's state.
    InterpolationQuality quality = InterpolationQuality::Default;
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    float alpha = 1;
};

}  // namespace

// Members are destroyed in reverse order, so cairo and then surface go before bitmap, whose pixels
// the surface draws into.
struct BitmapContext::State {
    Bitmap bitmap;
    SurfacePtr surface;
    CairoPtr cairo;
    // From the context's own user space to cairo's device space (top-left, y down).
    AffineTransform base;
    std::vector<PaintState> stack{PaintState{}};

    PaintState& paint() { return stack.back(); }
    void setSource(const Color& c) {
        cairo_set_source_rgba(cairo.get(), c.red, c.green, c.blue, static_cast<double>(c.alpha) * paint().alpha);
    }
};

BitmapContext::BitmapContext(std::unique_ptr<State> state) : state_(std::move(state)) {}
BitmapContext::BitmapContext(BitmapContext&&) noexcept = default;
BitmapContext& BitmapContext::operator=(BitmapContext&&) noexcept = default;
BitmapContext::~BitmapContext() = default;

std::unique_ptr<BitmapContext::State> BitmapContext::makeState(int width, int height, AlphaInfo alphaInfo,
                                                               const AffineTransform& base) {
    auto state = std::make_unique<BitmapContext::State>();
    state->bitmap = Bitmap(width, height, alphaInfo);
    state->base = base;
    // Cairo cannot make a zero-sized surface for data; a 1 × 1 scratch one stands in and nothing is kept.
    static_assert(sizeof(std::uint32_t) == 4);
    if (state->bitmap.isEmpty()) {
        state->surface = SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    } else {
        state->surface = SurfacePtr(
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(state->bitmap.words().data()),
                                                CAIRO_FORMAT_ARGB32, width, height, state->bitmap.bytesPerRow()));
    }
    state->cairo = CairoPtr(cairo_create(state->surface.get()));
    // cairo_create signals failure through its status rather than null; that is thrown as
    // bad_alloc, and the unique_ptrs free the half-built state.
    if (cairo_status(state->cairo.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    // Cairo starts from the base, so user space begins in the context's own origin and y
    // direction.
    cairo_matrix_t m = toCairo(base);
    cairo_set_matrix(state->cairo.get(), &m);
    return state;
}

BitmapContext BitmapContext::imageContext(Size size) {
    // Rounding noise from a transformed size (20.000002) must not add a pixel.
    auto pixels = [](float side) { return side > 0 ? static_cast<int>(std::ceil(side - 1e-3f)) : 0; };
    const int w = pixels(size.width), h = pixels(size.height);
    return BitmapContext(makeState(w, h, AlphaInfo::PremultipliedFirst, AffineTransform::identity()));
}

BitmapContext BitmapContext::bitmapContext(int width, int height, AlphaInfo alphaInfo) {
    // The base flips y about the height, so with height 100 a user point at y = 30 lands 70 rows
    // down; a negative height flips about 0.
    const float h = static_cast<float>(std::max(height, 0));
    return BitmapContext(makeState(width, height, alphaInfo, AffineTransform::makeTranslation(0, h).scaled(1, -1)));
}

int BitmapContext::width() const { return state_->bitmap.width(); }
int BitmapContext::height() const { return state_->bitmap.height(); }

// Cairo's matrix already contains the base; concatenating the base's inverse takes it back out, so
// a fresh context of either kind reports the identity.
AffineTransform BitmapContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(state_->cairo.get(), &m);
    return fromCairo(m).concat(state_->base.inverted());
}

AffineTransform BitmapContext::deviceTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(state_->cairo.get(), &m);
    return fromCairo(m);
}

void BitmapContext::translateCTM(float x, float y) { cairo_translate(state_->cairo.get(), x, y); }
void BitmapContext::scaleCTM(float sx, float sy) { cairo_scale(state_->cairo.get(), sx, sy); }
void BitmapContext::rotateCTM(float angle) { concatCTM(AffineTransform::makeRotation(angle)); }
void BitmapContext::concatCTM(const AffineTransform& t) {
    cairo_matrix_t m = toCairo(t);
    cairo_transform(state_->cairo.get(), &m);
}

// Each cairo_save is paired with a copy of the paint state, so colours, alpha and quality come
// back with the matrix and clip.
void BitmapContext::saveGState() {
    cairo_save(state_->cairo.get());
    state_->stack.push_back(state_->paint());
}

void BitmapContext::restoreGState() {
    // A restore with nothing saved does nothing, keeping the stack's base entry and sparing cairo
    // an unmatched restore, which it treats as an error.
    if (state_->stack.size() <= 1) return;
    cairo_restore(state_->cairo.get());
    state_->stack.pop_back();
}

void BitmapContext::setInterpolationQuality(InterpolationQuality q) { state_->paint().quality = q; }
void BitmapContext::setAlpha(float alpha) { state_->paint().alpha = std::clamp(alpha, 0.0f, 1.0f); }

float BitmapContext::alpha() const { return state_->stack.back().alpha; }

cairo_t* BitmapContext::cairoContext() { return state_->cairo.get(); }
void BitmapContext::setFillColor(const Color& c) { state_->paint().fill = c; }
void BitmapContext::setStrokeColor(const Color& c) { state_->paint().stroke = c; }
void BitmapContext::setLineWidth(float width) { cairo_set_line_width(state_->cairo.get(), width); }
void BitmapContext::setLineDash(float phase, const std::vector<float>& lengths) {
    std::vector<double> dashes(lengths.begin(), lengths.end());
    cairo_set_dash(state_->cairo.get(), dashes.data(), static_cast<int>(dashes.size()), phase);
}

void BitmapContext::setLineJoin(LineJoin join) {
    const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_join(state_->cairo.get(), joins[static_cast<int>(join)]);
}

void BitmapContext::beginPath() { cairo_new_path(state_->cairo.get()); }
void BitmapContext::moveToPoint(float x, float y) { cairo_move_to(state_->cairo.get(), x, y); }
void BitmapContext::addLineToPoint(float x, float y) { cairo_line_to(state_->cairo.get(), x, y); }
void BitmapContext::closePath() { cairo_close_path(state_->cairo.get()); }
void BitmapContext::addRect(const Rect& r) {
    cairo_rectangle(state_->cairo.get(), r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// An empty rectangle adds nothing. A unit circle is scaled into place: rect (0, 0, 40, 20) gives
// centre (20, 10) and radii 20 and 10; cairo keeps path points in device space, so restoring the
// matrix keeps the ellipse.
void BitmapContext::addEllipseInRect(const Rect& r) {
    cairo_t* cr = state_->cairo.get();
    if (r.width() == 0 || r.height() == 0) return;
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void BitmapContext::addRoundedRect(const Rect& rect, float radius) {
    // The path starts on the minY edge just past the corner; each addArcToPoint runs along one
    // side and rounds the next corner, the last ending back near the start.
    moveToPoint(rect.minX() + radius, rect.minY());
    addArcToPoint(rect.maxX(), rect.minY(), rect.maxX(), rect.maxY(), radius);
    addArcToPoint(rect.maxX(), rect.maxY(), rect.minX(), rect.maxY(), radius);
    addArcToPoint(rect.minX(), rect.maxY(), rect.minX(), rect.minY(), radius);
    addArcToPoint(rect.minX(), rect.minY(), rect.maxX(), rect.minY(), radius);
    closePath();
}

// The tangent points sit r / tan(θ/2) along each leg from the corner (x1, y1), and the circle's
// centre r / sin(θ/2) along the bisector; for a right angle with radius 10 the tangent points are
// 10 from the corner and the centre about 14.14.
void BitmapContext::addArcToPoint(float x1, float y1, float x2, float y2, float radius) {
    cairo_t* cr = state_->cairo.get();
    // Without a current point the start is the corner itself, so the first leg has zero length and
    // only a line is added.
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, x1, y1);
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    const double ux = x0 - x1, uy = y0 - y1, vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const double cross = ux * vy - uy * vx;
    // A zero radius, a zero-length leg, or legs so nearly parallel that the cross product is tiny
    // next to their lengths all give a straight line to the corner.
    if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-12 * lu * lv) {
        cairo_line_to(cr, x1, y1);
        return;
    }
    const double cosTheta = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
    const double halfTheta = std::acos(cosTheta) / 2;
    const double tangent = radius / std::tan(halfTheta);
    const double t1x = x1 + ux / lu * tangent, t1y = y1 + uy / lu * tangent;
    const double t2x = x1 + vx / lv * tangent, t2y = y1 + vy / lv * tangent;
    double bx = ux / lu + vx / lv, by = uy / lu + vy / lv;
    const double lb = std::hypot(bx, by);
    bx /= lb, by /= lb;
    const double centre = radius / std::sin(halfTheta);
    const double cx = x1 + bx * centre, cy = y1 + by * centre;
    const double a1 = std::atan2(t1y - cy, t1x - cx), a2 = std::atan2(t2y - cy, t2x - cx);
    // Wrapping into (-π, π] makes the arc take the short way; its sign picks cairo_arc, which
    // sweeps with increasing angle, or cairo_arc_negative.
    double delta = a2 - a1;
    while (delta > M_PI) delta -= 2 * M_PI;
    while (delta <= -M_PI) delta += 2 * M_PI;
    // The path ends at the second tangent point, not at (x2, y2), and the next segment continues
    // from there.
    cairo_line_to(cr, t1x, t1y);
    if (delta > 0) cairo_arc(cr, cx, cy, radius, a1, a1 + delta);
    else cairo_arc_negative(cr, cx, cy, radius, a1, a1 + delta);
}

void BitmapContext::clip() { cairo_clip(state_->cairo.get()); }

// The colour is read when the fill happens, so setFillColor may come before or after the path is
// built; cairo_fill consumes the path.
void BitmapContext::fillPath() {
    state_->setSource(state_->paint().fill);
    cairo_fill(state_->cairo.get());
}

void BitmapContext::strokePath() {
    state_->setSource(state_->paint().stroke);
    cairo_stroke(state_->cairo.get());
}

void BitmapContext::fillRect(const Rect& r) {
    beginPath();
    addRect(r);
    fillPath();
}

// CLEAR makes pixels transparent whatever the source and alpha, still within the clip; cairo_save
// does not keep the path, so any path being built is lost.
void BitmapContext::clearRect(const Rect& r) {
    cairo_t* cr = state_->cairo.get();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void BitmapContext::drawImage(const Rect& rect, const Bitmap& bitmap) {
    if (bitmap.isEmpty() || rect.width() == 0 || rect.height() == 0) return;
    cairo_t* cr = state_->cairo.get();
    // User space to the bitmap's pixels, its top row at the rectangle's maximum y.
    double sx = bitmap.width() / static_cast<double>(rect.size.width);
    double sy = bitmap.height() / static_cast<double>(rect.size.height);
    const InterpolationQuality quality = state_->paint().quality;

    // Cairo's filters slow down badly on large reductions: halve the source
    // by 2 x 2 means while it still shrinks to half or less on both axes.
    std::optional<Bitmap> reduced;
    const Bitmap* source = &bitmap;
    if (quality != InterpolationQuality::None) {
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        // Device pixels per source pixel along the source's axes.
        const double stepX = std::hypot(ctm.xx, ctm.yx) / sx, stepY = std::hypot(ctm.xy, ctm.yy) / sy;
        double shrinkX = stepX, shrinkY = stepY;
        while (shrinkX <= 0.5 && shrinkY <= 0.5 && source->width() >= 4 && source->height() >= 4) {
            reduced = halvedBitmap(*source);
            source = &*reduced;
            shrinkX = stepX * bitmap.width() / source->width();
            shrinkY = stepY * bitmap.height() / source->height();
        }
        sx = source->width() / static_cast<double>(rect.size.width);
        sy = source->height() / static_cast<double>(rect.size.height);
    }

    SurfacePtr surface = wrapForReading(*source);
    PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_matrix_t m;
    // The pattern matrix maps user space to source pixels: a 200 × 100 bitmap in rect (10, 20,
    // 100, 50) gives sx = sy = 2, so user (10, 70) reads pixel (0, 0) and user (110, 20) the far
    // corner (200, 100).
    cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.origin.x * sx, (rect.origin.y + rect.size.height) * sy);
    cairo_pattern_set_matrix(pattern.get(), &m);
    // PAD keeps the edge pixels whole instead of fading them into transparency.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), filterFor(quality));
    cairo_save(cr);
    cairo_set_source(cr, pattern.get());
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Both branches cover only the rectangle: paint has no path, so the clip carries the alpha.
    // Restore undoes the clip and source, but the current path is gone.
    if (state_->paint().alpha < 1) {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, state_->paint().alpha);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void BitmapContext::drawBitmapAtPixel(const Bitmap& bitmap, int x, int y, float alpha) {
    if (bitmap.isEmpty()) return;
    cairo_t* cr = state_->cairo.get();
    SurfacePtr surface = wrapForReading(bitmap);
    // Per-call and context alpha multiply: 0.5 at a context alpha of 0.5 paints at 0.25.
    const double opacity = std::clamp(static_cast<double>(alpha) * state_->paint().alpha, 0.0, 1.0);
    cairo_save(cr);
    // Whole pixels, no transform: cairo copies the rows straight across.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface.get(), x, y);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, bitmap.width(), bitmap.height());
    if (opacity < 1) {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, opacity);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void BitmapContext::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, float startRadius,
                                       Point endCenter, float endRadius, unsigned options) {
    cairo_t* cr = state_->cairo.get();
    PatternPtr pattern(
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius));
    for (const GradientStop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern.get(), s.location, s.color.red, s.color.green, s.color.blue,
                                          s.color.alpha);
    // Either flag pads both ends, so one flag cannot extend the gradient on one side only.
    const bool extend = (options & (kGradientDrawsBeforeStartLocation | kGradientDrawsAfterEndLocation)) != 0;
    cairo_pattern_set_extend(pattern.get(), extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cr);
    cairo_set_source(cr, pattern.get());
    // The gradient fills everything inside the clip, not a path, with the context alpha over the
    // stops' own.
    cairo_paint_with_alpha(cr, state_->paint().alpha);
    cairo_restore(cr);
}

// Until the matching endTransparencyLayer, drawing lands in a group surface; the pop paints it
// once with only the given alpha, not the context's.
void BitmapContext::beginTransparencyLayer() { cairo_push_group(state_->cairo.get()); }

void BitmapContext::endTransparencyLayer(float alpha) {
    cairo_t* cr = state_->cairo.get();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0f, 1.0f));
}

Image BitmapContext::makeImage() {
    // Flushing makes cairo finish its writes to the shared pixels before the bitmap is handed to
    // Image.
    cairo_surface_flush(state_->surface.get());
    return Image(state_->bitmap);
}

}  // namespace mugzap
