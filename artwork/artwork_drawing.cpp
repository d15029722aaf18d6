/*
 * Cairo drawing helpers for the artwork: a rounded-rectangle path, bold condensed labels centred
 * on a point, a cartoon face, a bomb with its fuse and spark, a raised button and a round delete
 * button. Each helper builds paths at the given coordinates and fills or strokes them. Only face
 * saves and restores the context, so the others leave their source, line width, cap, join and font
 * settings in place for whatever is drawn next.
 */
#include "artwork/artwork_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/resources/fonts.h"

namespace mugzap::artwork {

void color(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Adds four quarter arcs running clockwise on screen from the top-right corner, without filling or
// stroking. r should be at most half of w and h, or the arcs overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

cairo_text_extents_t labelExtents(cairo_t* cr, const char* text, double size) {
    // The family name is looked up once per process and reused for every label.
    static const std::string family = mugzap::fontFamilyFor(mugzap::kBoldCondensedFontName);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e;
}

void centredText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb fill, bool outline) {
    const cairo_text_extents_t e = labelExtents(cr, text, size);
    // The bearings offset the glyph box from the pen point, so subtracting them centres the ink
    // itself: a box 40 wide with x_bearing 2 puts the pen at cx - 22.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    if (outline) {
        color(cr, kInk);
        // The outline is stroked before the fill at width size/8, so the fill covers its inner
        // half and only the outer half shows.
        cairo_set_line_width(cr, size / 8);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    color(cr, fill);
    cairo_fill(cr);
}

void face(cairo_t* cr, double cx, double cy, double r, Rgb skin, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The face is drawn in a translated, rotated frame so its eyes and smile tilt with it.
    cairo_rotate(cr, tilt);
    cairo_arc(cr, 0, 0, r, 0, 2 * pi);
    color(cr, skin);
    cairo_fill_preserve(cr);
    color(cr, kInk);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, side * r * 0.35, -r * 0.2, r * 0.12, 0, 2 * pi);
        // The eyes take the ink colour still set from the outline. They sit 0.35 r to each side
        // and 0.2 r above the centre.
        cairo_fill(cr);
    }
    // The arc from 0.15π to 0.85π, about 27° to 153°, lies below its centre in Cairo's y-down
    // space, so it reads as a smile.
    cairo_arc(cr, 0, r * 0.1, r * 0.5, 0.15 * pi, 0.85 * pi);
    cairo_set_line_width(cr, r * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void bomb(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    // The gradient's inner circle is moved up and left by 0.4 r, which puts the light spot off
    // centre.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.45, 0.45, 0.5);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.08, 0.08, 0.1);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.85);
    cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.4, cx + r * 1.2, cy - r * 0.9, cx + r * 1.3, cy - r * 1.3);
    color(cr, {0.55, 0.4, 0.25});
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    // Eight rays at 45° steps radiate from the fuse tip at (cx + 1.3 r, cy - 1.3 r), running from
    // 0.1 r to 0.35 r out, and are all stroked together.
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        cairo_move_to(cr, cx + r * 1.3 + std::cos(a) * r * 0.1, cy - r * 1.3 + std::sin(a) * r * 0.1);
        cairo_line_to(cr, cx + r * 1.3 + std::cos(a) * r * 0.35, cy - r * 1.3 + std::sin(a) * r * 0.35);
    }
    color(cr, {1, 0.8, 0.1});
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
}

void raisedButton(cairo_t* cr, double w, double h, double radius, Rgb fill) {
    // A shadow copy one unit lower in 30% ink shows under the bottom edge. The half-unit offsets
    // put the one-unit border on pixel centres.
    roundedRect(cr, 0.5, 1.5, w - 1, h - 2, radius);
    color(cr, kInk, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 2, radius);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    // The top of the gradient is 0.06 lighter in each channel, capped at 1, so a channel of 0.98
    // becomes 1.0.
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, fill.r + 0.06), std::min(1.0, fill.g + 0.06),
                                     std::min(1.0, fill.b + 0.06));
    cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    color(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void deleteButton(cairo_t* cr, double s, Rgb fill) {
    // The circle leaves a 6-unit margin inside the s × s square, and the cross's half-length is 6
    // less than the radius. For example, s = 44 gives radius 16 and arms from 12 to 32 on each
    // axis.
    cairo_arc(cr, s / 2, s / 2, s / 2 - 6, 0, 2 * pi);
    color(cr, fill);
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double d = s / 2 - 12;
    cairo_move_to(cr, s / 2 - d, s / 2 - d);
    cairo_line_to(cr, s / 2 + d, s / 2 + d);
    cairo_move_to(cr, s / 2 + d, s / 2 - d);
    cairo_line_to(cr, s / 2 - d, s / 2 + d);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

}  // namespace mugzap::artwork
