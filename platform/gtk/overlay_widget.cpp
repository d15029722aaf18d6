/*
 * Draws the progress overlay with cairo and Pango and keeps it in step with the ProgressOverlay
 * model. The constructor gives the model this file's text measurer and a change handler, passes
 * every resize on as the screen size, and installs a per-frame tick that redraws while a box is up
 * or a phase other than Hidden is shown. changed() records when the phase last moved, which draw()
 * uses to time the fade, and lets the widget take input only while the overlay blocks touches.
 * draw() paints the mask, box, spinner or picture and status text into one group, then lays it
 * down with the phase's alpha.
 */
#include "platform/gtk/overlay_widget.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gtk/cairo_image.h"
#include "platform/main_queue.h"
#include "platform/named_image.h"

namespace mugzap {

namespace {

constexpr const char* kFont = "Sans Bold 16";

// The caller owns the returned layout and must unref it. Pango widths are in Pango units, so a
// width of 200 points is set as 200 * PANGO_SCALE (1024) = 204800.
PangoLayout* statusLayout(PangoContext* context, const std::string& text, float width) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    return layout;
}

// One arc per corner, clockwise from the top right; cairo joins the arcs with straight edges and
// close_path seals the last side.
void roundedRect(cairo_t* c, double x, double y, double w, double h, double r) {
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(c, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(c, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(c);
}

// The large white spinner: twelve spokes, the brightest one turning once a second.
void drawSpinner(cairo_t* c, Point center, double now) {
    constexpr double pi = std::numbers::pi;
    // Picks the brightest spoke from the fraction of the current second: at now = 2.5 s, fmod
    // gives 0.5 and lead is 6.
    const int lead = static_cast<int>(std::fmod(now, 1.0) * 12);
    cairo_set_line_width(c, 3.5);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        // Spokes start at twelve o'clock (−π/2) and step 30° round, each running from radius 9 to
        // radius 17.
        const double a = i * pi / 6 - pi / 2;
        // Counts how far a spoke trails the lead, wrapping past zero: with lead 1 and i 3, age is
        // (1 − 3 + 12) % 12 = 10 and its alpha is 1 − 0.7 = 0.3.
        const int age = (lead - i + 12) % 12;
        cairo_set_source_rgba(c, 1, 1, 1, 1.0 - age * 0.07);
        cairo_move_to(c, center.x + std::cos(a) * 9, center.y + std::sin(a) * 9);
        cairo_line_to(c, center.x + std::cos(a) * 17, center.y + std::sin(a) * 17);
        cairo_stroke(c);
    }
}

}  // namespace

// Uses its own context on the default cairo font map, so texts can be measured with no widget
// realised. Both sides of the result are capped at maxSize.
Size OverlayWidget::measureText(const std::string& text, Size maxSize) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoLayout* layout = statusLayout(context, text, maxSize.width);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    g_object_unref(context);
    return {std::min(static_cast<float>(w), maxSize.width), std::min(static_cast<float>(h), maxSize.height)};
}

OverlayWidget::OverlayWidget(ProgressOverlay& overlay) : overlay_(overlay) {
    set_draw_func(sigc::mem_fun(*this, &OverlayWidget::draw));
    // Starts untargetable; changed() turns input on only while the overlay blocks touches.
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    overlay_.setMeasureText(&OverlayWidget::measureText);
    overlay_.setChangeHandler([this] { changed(); });
    signal_resize().connect([this](int w, int h) {
        overlay_.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
    });
    // Keeps the spinner turning and the fades moving while anything shows; returning true keeps
    // the callback installed.
    add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        if (overlay_.hasBox() || shownPhase_ != ProgressOverlay::Phase::Hidden) queue_draw();
        return true;
    });
}

// The tick callback goes with the widget.
OverlayWidget::~OverlayWidget() { overlay_.setChangeHandler({}); }

void OverlayWidget::changed() {
    // phaseStart_ moves only on a real phase change, so repeated notifications within one phase do
    // not restart its fade.
    if (overlay_.phase() != shownPhase_) {
        shownPhase_ = overlay_.phase();
        phaseStart_ = MainQueue::now();
    }
    set_can_target(overlay_.blocksTouches());
    queue_draw();
}

void OverlayWidget::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    if (!overlay_.hasBox()) return;
    cairo_t* c = cr->cobj();
    const double now = MainQueue::now();
    // t runs from 0 to 1 over the fade. Halfway through Showing, alpha is 0.5 and scale 1.15;
    // halfway through Dismissing, alpha is 0.5 and scale 0.9.
    const double t = std::clamp((now - phaseStart_) / kProgressOverlayFadeDuration, 0.0, 1.0);
    double alpha = 1, scale = 1;
    switch (overlay_.phase()) {
        case ProgressOverlay::Phase::Showing: alpha = t; scale = 1.3 + (1 - 1.3) * t; break;
        case ProgressOverlay::Phase::Dismissing: alpha = 1 - t; scale = 1 + (0.8 - 1) * t; break;
        default: break;
    }

    // Drawn into a group so the phase alpha applies once to the finished picture, rather than
    // letting overlapping parts show through one another.
    cairo_push_group(c);
    // The mask over the screens.
    if (overlay_.maskType() == ProgressOverlayMaskType::Black) {
        cairo_set_source_rgba(c, 0, 0, 0, 0.5);
        cairo_paint(c);
    } else if (overlay_.maskType() == ProgressOverlayMaskType::Gradient) {
        // Clear at the centre, 0.75 black at a radius of the shorter side, padded beyond: in a 360
        // × 640 area, everything farther than 360 from the centre stays at 0.75.
        const double r = std::min(width, height);
        cairo_pattern_t* g = cairo_pattern_create_radial(width / 2.0, height / 2.0, 0, width / 2.0, height / 2.0, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.75);
        cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
        cairo_set_source(c, g);
        cairo_paint(c);
        cairo_pattern_destroy(g);
    }

    const ProgressOverlayLayout& layout = overlay_.layout();
    const ProgressOverlayPlacement place = overlay_.placement();
    const Size box = layout.boxSize;
    // Rotates and scales about the placement centre, then puts the box's top left at the origin,
    // so the layout's spinner, image and label positions are in box coordinates.
    cairo_translate(c, place.center.x, place.center.y);
    cairo_rotate(c, place.angle);
    cairo_scale(c, scale, scale);
    cairo_translate(c, -box.width / 2, -box.height / 2);
    roundedRect(c, 0, 0, box.width, box.height, kProgressOverlayCornerRadius);
    cairo_set_source_rgba(c, 0, 0, 0, 0.8);
    cairo_fill(c);

    if (overlay_.isSpinning()) drawSpinner(c, layout.spinnerCenter, now);
    Image picture;
    if (overlay_.picture() == ProgressOverlay::Picture::Success) picture = imageNamed("success");
    else if (overlay_.picture() == ProgressOverlay::Picture::Error) picture = imageNamed("error");
    else if (overlay_.picture() == ProgressOverlay::Picture::Custom) picture = overlay_.customPicture();
    if (cairo_surface_t* surface = makeCairoSurface(picture)) {
        // Shown 28 × 28 around its centre.
        const Size size = picture.size();
        cairo_save(c);
        cairo_translate(c, layout.imageCenter.x - 14, layout.imageCenter.y - 14);
        // Fits any picture into 28 × 28: a 56 × 56 one scales by 0.5; the max with 1 keeps an
        // empty size from dividing by zero.
        cairo_scale(c, 28 / std::max(1.0f, size.width), 28 / std::max(1.0f, size.height));
        cairo_set_source_surface(c, surface, 0, 0);
        cairo_paint(c);
        cairo_restore(c);
        cairo_surface_destroy(surface);
    }
    if (overlay_.status() && layout.labelFrame) {
        const Rect frame = *layout.labelFrame;
        // The context made here is released below through the layout that holds it.
        PangoLayout* text = statusLayout(pango_cairo_create_context(c), *overlay_.status(), frame.size.width);
        pango_cairo_update_layout(c, text);
        // Black shadow one point up, then the white text.
        cairo_set_source_rgba(c, 0, 0, 0, 1);
        cairo_move_to(c, frame.origin.x, frame.origin.y - 1);
        pango_cairo_show_layout(c, text);
        cairo_set_source_rgba(c, 1, 1, 1, 1);
        cairo_move_to(c, frame.origin.x, frame.origin.y);
        pango_cairo_show_layout(c, text);
        g_object_unref(pango_layout_get_context(text));
        g_object_unref(text);
    }
    cairo_pop_group_to_source(c);
    cairo_identity_matrix(c);
    cairo_paint_with_alpha(c, alpha);
}

}  // namespace mugzap
