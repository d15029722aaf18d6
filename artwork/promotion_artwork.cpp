// The pictures of the maker's promotion screens: bars, buttons, stars, the
// placeholders shown until an app's own pictures arrive, and the loader's parts.

#include <cmath>
#include <string>
#include <tuple>

#include "artwork/artwork_drawing.h"

namespace mugzap::artwork {

namespace {

// Palette shared by the pictures below: kSlate and kNight make the background gradient, kNight is
// also the foot of the dark bars, kGold fills the stars and the centre of the loader gradient,
// kGreen fills the check disc, and kPaper tops the interstitial's upper background.
constexpr Rgb kSlate{0.2, 0.18, 0.17};
constexpr Rgb kNight{0.1, 0.08, 0.07};
constexpr Rgb kGold{1.0, 0.78, 0.15};
constexpr Rgb kGreen{0.2, 0.65, 0.25};
constexpr Rgb kPaper{1.0, 0.96, 0.9};

// Paints the whole clip, not just the rectangle from 0 to h, because it uses cairo_paint. Below y
// = h the linear pattern's default pad extend keeps the bottom colour. The alphas default to
// opaque; the feature gradient passes 0.05 and 0.75 to darken only the lower part.
void verticalGradient(cairo_t* cr, double h, Rgb top, Rgb bottom, double topAlpha = 1, double bottomAlpha = 1) {
    // A fresh pattern is made on each call and released right after painting, because
    // cairo_set_source holds its own reference.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, topAlpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottomAlpha);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Draws black with only the alpha changing from left to right across a w × h rectangle. The left
// strip goes from 0.5 to 0 and the right strip from 0 to 0.5, so both darken toward the grid's
// outer edge.
void horizontalFade(cairo_t* cr, double w, double h, double leftAlpha, double rightAlpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, leftAlpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, rightAlpha);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A dark bar with a light edge on top and a dark one below.
void darkBar(cairo_t* cr, double w, double h) {
    // The gradient fills the whole surface, so it must come first; the two one-pixel edges are
    // drawn over it.
    verticalGradient(cr, h, {0.26, 0.23, 0.21}, kNight);
    cairo_rectangle(cr, 0, 0, w, 1);
    color(cr, {1, 1, 1}, 0.18);
    cairo_fill(cr);
    // The bottom edge sits on the last pixel row, h - 1, in 60% black.
    cairo_rectangle(cr, 0, h - 1, w, 1);
    color(cr, {0, 0, 0}, 0.6);
    cairo_fill(cr);
}

// Builds a closed ten-point path that alternates outer and inner radius, one point every 36°
// (pi/5). It starts at -pi/2, so with cairo's y-down axis the first outer tip points straight up.
// For example, i = 0 gives an outer point at -90° and i = 1 an inner point at -54°. It only adds
// the path; the caller sets colour and chooses fill or stroke.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = i * pi / 5 - pi / 2;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A chevron in an orange disc: pointing up (the drawer opens) or down (it closes).
void drawerButton(cairo_t* cr, double w, double h, bool down, double light) {
    // Leaves 5 px above and below the disc. For the 41 × 35 buttons, r = 17.5 - 5 = 12.5.
    const double r = h / 2 - 5;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * pi);
    // light scales the orange: 1 for the normal state and 0.7 for the pressed one, so pressed is
    // darker.
    color(cr, {kOrange.r * light, kOrange.g * light, kOrange.b * light});
    // fill_preserve keeps the circle so the same path can take the white rim.
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // d flips the chevron. With down and r = 12.5, the two ends sit at y = 17.5 - 2.5 = 15 and the
    // tip at 17.5 + 3.75 = 21.25, so it points down. With d = -1 the same numbers mirror and it
    // points up.
    const double d = down ? 1 : -1;
    cairo_move_to(cr, w / 2 - r * 0.45, h / 2 - d * r * 0.2);
    cairo_line_to(cr, w / 2, h / 2 + d * r * 0.3);
    cairo_line_to(cr, w / 2 + r * 0.45, h / 2 - d * r * 0.2);
    color(cr, {1, 1, 1});
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A raised orange button, its title drawn by the screen.
void orangeButton(cairo_t* cr, double w, double h, double light) {
    // The corner radius is a quarter of the height: 6.5 for the 26 px grid button and 12.5 for the
    // 50 px interstitial one. light darkens the colour the same way as in drawerButton.
    raisedButton(cr, w, h, h / 4, {kDeepOrange.r * light, kDeepOrange.g * light, kDeepOrange.b * light});
}

// An app icon still to come: a rounded tile with a star.
void iconPlaceholder(cairo_t* cr, double s) {
    // The tile is inset 1 px so the 1.5 px rim stays inside the surface. The corner radius is 22%
    // of the side, about 15.8 for a 72 px icon.
    roundedRect(cr, 1, 1, s - 2, s - 2, s * 0.22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.53, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.34, 0.33);
    cairo_set_source(cr, g);
    // fill_preserve lets the same rounded path be stroked as a rim after the gradient fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    color(cr, {1, 1, 1}, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The star sits 2% of the side below centre, with radii of 28% and 12% of the side. For s = 72
    // that gives a centre of (36, 37.44) and radii of 20.16 and 8.64.
    starPath(cr, s / 2, s / 2 + s * 0.02, s * 0.28, s * 0.12);
    color(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

// A screenshot still to come: a phone screen with a picture sign.
void screenshotPlaceholder(cairo_t* cr, double w, double h) {
    // Inset 2 px so the 2 px border stays inside the surface, with a fixed 10 px corner radius.
    roundedRect(cr, 2, 2, w - 4, h - 4, 10);
    color(cr, {0.3, 0.28, 0.27});
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The sign's size comes from the shorter side, so upright and turned placeholders get the same
    // sign: 200 × 300 and 300 × 200 both give s = 60.
    const double s = std::min(w, h) * 0.3;
    // The frame is s wide and 0.76 s tall, centred on the middle, running from h/2 - 0.38 s to h/2
    // + 0.38 s.
    cairo_rectangle(cr, w / 2 - s / 2, h / 2 - s * 0.38, s, s * 0.76);
    color(cr, {1, 1, 1}, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A four-point hill shape inside the frame. It is filled with the 45% white still set for the
    // frame.
    cairo_move_to(cr, w / 2 - s * 0.4, h / 2 + s * 0.3);
    cairo_line_to(cr, w / 2 - s * 0.1, h / 2 - s * 0.05);
    cairo_line_to(cr, w / 2 + s * 0.1, h / 2 + s * 0.15);
    cairo_line_to(cr, w / 2 + s * 0.4, h / 2 + s * 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void logo(cairo_t* cr, double w, double h, const char* text) {
    // The star spans x 5 to 23 at radius 9. The text is centred at (w + 24) / 2, the middle of the
    // space right of x = 24; for the 120 px logo that is x = 72.
    starPath(cr, 14, h / 2, 9, 4);
    color(cr, kGold);
    cairo_fill(cr);
    centredText(cr, text, (w + 24) / 2, h / 2, 16, {1, 1, 1});
}

void ratingStar(cairo_t* cr, double s, bool full) {
    // For s = 12 the radii are 5.5 and 2.8, centred at (6, 6.5), half a pixel low. Both branches
    // fill the same path and differ only in colour.
    starPath(cr, s / 2, s / 2 + 0.5, s / 2 - 0.5, s / 4 - 0.2);
    if (full) {
        color(cr, kGold);
        cairo_fill(cr);
    } else {
        color(cr, {0.55, 0.55, 0.55}, 0.7);
        cairo_fill(cr);
    }
}

void priceTag(cairo_t* cr, double w, double h) {
    // Traces the tag: a body from x = 8 to w - 1, inset 1 px, with a point on the left at (1,
    // h/2).
    cairo_move_to(cr, 8, 1);
    cairo_line_to(cr, w - 1, 1);
    cairo_line_to(cr, w - 1, h - 1);
    cairo_line_to(cr, 8, h - 1);
    cairo_line_to(cr, 1, h / 2);
    cairo_close_path(cr);
    color(cr, {0.8, 0.2, 0.12});
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1}, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The white hole sits where the point meets the body, at (8, h/2).
    cairo_arc(cr, 8, h / 2, 2, 0, 2 * pi);
    color(cr, {1, 1, 1});
    cairo_fill(cr);
}

void loaderStar(cairo_t* cr, double w, double h, bool outline) {
    // Overlay and mask build the same path, so they line up. For 60 px the outer radius is 27 and
    // the inner 12, centred 2 px below the middle.
    starPath(cr, w / 2, h / 2 + 2, w / 2 - 3, w / 5);
    // The outline is 90% white and the mask fully opaque white.
    color(cr, {1, 1, 1}, outline ? 0.9 : 1);
    if (outline) {
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

}  // namespace

// Builds a new list on each call. Each entry gives a name, a size, and a capture-free drawing
// function that is called with that size.
std::vector<Artwork> promotionArtworks() {
    std::vector<Artwork> all = {
        {"promotion_grid_title_bar", 320, 35,
         [](cairo_t* cr, double w, double h) {
             darkBar(cr, w, h);
             // A grip in the middle says the bar can be pulled.
             for (int i = 0; i < 3; ++i) {
                 // Three 28 × 1.5 bars at y = 6, 9.5 and 13. They are centred in the bar's width
                 // less 41, the close button's width: for 320 that is 139.5 - 14 = 125.5.
                 roundedRect(cr, (w - 41) / 2 - 14, 6 + i * 3.5, 28, 1.5, 0.75);
                 color(cr, {1, 1, 1}, 0.35);
                 cairo_fill(cr);
             }
         }},
        {"promotion_interstitial_title_bar", 320, 44, [](cairo_t* cr, double w, double h) { darkBar(cr, w, h); }},
        {"promotion_grid_close_button", 41, 35,
         [](cairo_t* cr, double w, double h) { drawerButton(cr, w, h, false, 1); }},
        {"promotion_grid_close_button_pressed", 41, 35,
         [](cairo_t* cr, double w, double h) { drawerButton(cr, w, h, false, 0.7); }},
        {"promotion_grid_close_button_down", 41, 35,
         [](cairo_t* cr, double w, double h) { drawerButton(cr, w, h, true, 1); }},
        {"promotion_grid_close_button_down_pressed", 41, 35,
         [](cairo_t* cr, double w, double h) { drawerButton(cr, w, h, true, 0.7); }},
        {"promotion_interstitial_close_button", 44, 44,
         [](cairo_t* cr, double w, double) {
             // deleteButton is given only the width; the height argument goes unused.
             deleteButton(cr, w, {0.85, 0.15, 0.1});
         }},
        {"promotion_interstitial_close_button_pressed", 44, 44,
         [](cairo_t* cr, double w, double) {
             deleteButton(cr, w, {0.55, 0.08, 0.05});
         }},
        {"promotion_background", 320, 480,
         [](cairo_t* cr, double w, double h) {
             verticalGradient(cr, h, kSlate, kNight);
             // Faint diagonal stripes, like the editor's paper.
             for (double x = -h; x < w; x += 18) {
                 cairo_move_to(cr, x, h);
                 cairo_line_to(cr, x + h, 0);
             }
             color(cr, {1, 1, 1}, 0.03);
             cairo_set_line_width(cr, 6);
             cairo_stroke(cr);
         }},
        {"promotion_interstitial_top_bg", 320, 100,
         [](cairo_t* cr, double w, double h) {
             // Paper fades to a warmer tan, with a one-pixel ink line on the bottom row marking
             // the edge.
             verticalGradient(cr, h, kPaper, {0.96, 0.88, 0.78});
             cairo_rectangle(cr, 0, h - 1, w, 1);
             color(cr, kInk, 0.25);
             cairo_fill(cr);
         }},
        {"promotion_grid_feature_gradient", 320, 160,
         [](cairo_t* cr, double, double h) {
             // Black from 5% opacity at the top to 75% at the bottom, so whatever lies below shows
             // through most near the top.
             verticalGradient(cr, h, {0, 0, 0}, {0, 0, 0}, 0.05, 0.75);
         }},
        {"promotion_grid_side_gradient_left", 16, 160,
         [](cairo_t* cr, double w, double h) { horizontalFade(cr, w, h, 0.5, 0); }},
        {"promotion_grid_side_gradient_right", 16, 160,
         [](cairo_t* cr, double w, double h) { horizontalFade(cr, w, h, 0, 0.5); }},
        {"promotion_grid_button", 64, 26, [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 1); }},
        {"promotion_grid_button_pressed", 64, 26,
         [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 0.75); }},
        {"promotion_interstitial_button", 280, 50, [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 1); }},
        {"promotion_interstitial_button_pressed", 280, 50,
         [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 0.75); }},
        {"promotion_interstitial_button_landscape", 220, 44,
         [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 1); }},
        {"promotion_interstitial_button_landscape_pressed", 220, 44,
         [](cairo_t* cr, double w, double h) { orangeButton(cr, w, h, 0.75); }},
        {"promotion_star", 12, 12, [](cairo_t* cr, double w, double) { ratingStar(cr, w, true); }},
        {"promotion_star_empty", 12, 12, [](cairo_t* cr, double w, double) { ratingStar(cr, w, false); }},
        {"promotion_feature_icon", 72, 72, [](cairo_t* cr, double w, double) { iconPlaceholder(cr, w); }},
        {"promotion_feature_icon_small", 57, 57, [](cairo_t* cr, double w, double) { iconPlaceholder(cr, w); }},
        {"promotion_grid_icon", 57, 57, [](cairo_t* cr, double w, double) { iconPlaceholder(cr, w); }},
        {"promotion_grid_check", 18, 18,
         [](cairo_t* cr, double w, double h) {
             // The disc's radius is one pixel under half the width, so its 1.5 px white rim stays
             // mostly inside the 18 px surface.
             cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * pi);
             color(cr, kGreen);
             cairo_fill_preserve(cr);
             color(cr, {1, 1, 1});
             cairo_set_line_width(cr, 1.5);
             cairo_stroke(cr);
             // The tick's three points are fractions of the size, so it scales with the surface.
             cairo_move_to(cr, w * 0.28, h * 0.52);
             cairo_line_to(cr, w * 0.44, h * 0.68);
             cairo_line_to(cr, w * 0.73, h * 0.34);
             cairo_set_line_width(cr, 2);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(cr);
         }},
        {"promotion_grid_logo", 120, 35, [](cairo_t* cr, double w, double h) { logo(cr, w, h, "MORE APPS"); }},
        {"promotion_grid_logo_landscape", 180, 35,
         [](cairo_t* cr, double w, double h) { logo(cr, w, h, "MORE APPS FOR YOU"); }},
        {"promotion_grid_logo_landscape-568h", 220, 35,
         [](cairo_t* cr, double w, double h) { logo(cr, w, h, "MORE GREAT APPS FOR YOU"); }},
        {"promotion_interstitial_price_tag", 70, 28, [](cairo_t* cr, double w, double h) { priceTag(cr, w, h); }},
        {"promotion_interstitial_price_tag_strikethrough", 70, 28,
         [](cairo_t* cr, double w, double h) {
             // Only the stroke is drawn, on a transparent surface, from lower left (12, h - 7) to
             // upper right (w - 6, 7), to be laid over the tag.
             cairo_move_to(cr, 12, h - 7);
             cairo_line_to(cr, w - 6, 7);
             color(cr, {1, 1, 1}, 0.9);
             cairo_set_line_width(cr, 2);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(cr);
         }},
        {"promotion_interstitial_loader_star_overlay", 60, 60,
         [](cairo_t* cr, double w, double h) { loaderStar(cr, w, h, true); }},
        {"promotion_interstitial_loader_star_mask", 60, 60,
         [](cairo_t* cr, double w, double h) { loaderStar(cr, w, h, false); }},
        {"promotion_interstitial_loader_gradient", 60, 60,
         [](cairo_t* cr, double w, double h) {
             // Runs from a 2 px circle at the centre out to radius w/2. cairo_paint covers the
             // corners too, and pad extend keeps them deep orange.
             cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 2, w / 2, h / 2, w / 2);
             cairo_pattern_add_color_stop_rgb(g, 0, kGold.r, kGold.g, kGold.b);
             cairo_pattern_add_color_stop_rgb(g, 1, kDeepOrange.r, kDeepOrange.g, kDeepOrange.b);
             cairo_set_source(cr, g);
             cairo_paint(cr);
             cairo_pattern_destroy(g);
         }},
    };
    // The screenshot placeholders, upright and turned, for the short and the long screen.
    for (const auto& [name, w, h] : {std::tuple{"promotion_interstitial_placeholder", 200.0, 300.0},
                                     std::tuple{"promotion_interstitial_placeholder-568h", 200.0, 355.0},
                                     std::tuple{"promotion_interstitial_placeholder_landscape", 300.0, 200.0},
                                     std::tuple{"promotion_interstitial_placeholder_landscape-568h", 355.0, 200.0}})
        all.push_back(
            {name, w, h, [](cairo_t* cr, double width, double height) { screenshotPlaceholder(cr, width, height); }});
    // The four screenshot placeholders come after all listed entries; the -568h ones are 355
    // instead of 300 on the long side.
    return all;
}

}  // namespace mugzap::artwork
