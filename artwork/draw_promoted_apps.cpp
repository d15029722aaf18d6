// Draws the artwork of the maker's other apps that the shipped promotion grid
// shows: one icon per app (a mug in the app's colour with its letter) and the
// featured app's background, as PNG files into the folder given as argument.
// The build encrypts them into the preloaded grid bundle.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "artwork/artwork_program.h"
#include "platform/resources/fonts.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr int kIconSide = 120;
constexpr int kBackgroundWidth = 640, kBackgroundHeight = 300;

struct Rgb {
    double r, g, b;
};

struct PromotedApp {
    const char* file;
    const char* letter;
    Rgb colour;
};

// The apps of the shipped grid (sdk/promotions/preloaded_grid.json), the featured one first.
constexpr PromotedApp kApps[] = {
    {"promoted-mugtrade.png", "T", {0.95, 0.45, 0.13}}, {"promoted-mugpaint.png", "P", {0.86, 0.23, 0.36}},
    {"promoted-mugtune.png", "M", {0.30, 0.42, 0.85}},  {"promoted-mugquiz.png", "Q", {0.18, 0.62, 0.45}},
    {"promoted-mugcam.png", "C", {0.45, 0.32, 0.70}},   {"promoted-mugchef.png", "K", {0.85, 0.62, 0.12}},
    {"promoted-mugrun.png", "R", {0.10, 0.60, 0.72}},
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void shade(cairo_t* cr, Rgb c, double factor, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r * factor, c.g * factor, c.b * factor, alpha);
}

void roundedSquare(cairo_t* cr, double side, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, side - radius, radius, radius, -pi / 2, 0);
    cairo_arc(cr, side - radius, side - radius, radius, 0, pi / 2);
    cairo_arc(cr, radius, side - radius, radius, pi / 2, pi);
    cairo_arc(cr, radius, radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// A mug of the given height with its handle on the right, its body's top-left at (x, y).
void mug(cairo_t* cr, double x, double y, double height) {
    const double width = height * 0.8;
    cairo_set_line_width(cr, height * 0.12);
    cairo_arc(cr, x + width, y + height * 0.45, height * 0.24, -pi / 2, pi / 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

void letter(cairo_t* cr, const char* text, double cx, double cy, double size) {
    static const std::string family = mugzap::fontFamilyFor(mugzap::kBoldCondensedFontName);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

void icon(cairo_t* cr, const PromotedApp& app) {
    const double s = kIconSide;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(gradient, 0, app.colour.r, app.colour.g, app.colour.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, app.colour.r * 0.7, app.colour.g * 0.7, app.colour.b * 0.7);
    roundedSquare(cr, s, s * 0.22);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    // Steam over the mug.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, s * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double x = s * (0.3 + 0.12 * i);
        cairo_move_to(cr, x, s * 0.3);
        cairo_curve_to(cr, x - s * 0.05, s * 0.24, x + s * 0.05, s * 0.2, x, s * 0.14);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    mug(cr, s * 0.24, s * 0.36, s * 0.46);
    shade(cr, app.colour, 0.85);
    letter(cr, app.letter, s * 0.24 + s * 0.46 * 0.4, s * 0.36 + s * 0.23, s * 0.34);
}

// Warm stripes with a row of mugs in the apps' colours: wider than the screen, for the parallax.
void background(cairo_t* cr) {
    const double w = kBackgroundWidth, h = kBackgroundHeight;
    cairo_set_source_rgb(cr, 0.99, 0.55, 0.16);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    for (double x = -h; x < w; x += 48) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
        cairo_line_to(cr, x + h + 22, 0);
        cairo_line_to(cr, x + 22, h);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    int i = 0;
    for (const PromotedApp& app : kApps) {
        shade(cr, app.colour, 0.75, 0.55);
        mug(cr, 30 + 88.0 * i++, h * 0.62, h * 0.22);
    }
}

bool writePng(int width, int height, const std::string& file, void (*draw)(cairo_t*, const PromotedApp*),
              const PromotedApp* app) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    {
        Context cr(cairo_create(surface.get()), cairo_destroy);
        draw(cr.get(), app);
    }
    return mugzap::artwork::writePng(surface.get(), file);
}

}  // namespace

int main(int argc, char** argv) {
    const auto output = mugzap::artwork::outputFolder(argc, argv);
    if (!output) return 1;
    const std::string folder = *output;
    for (const PromotedApp& app : kApps)
        if (!writePng(
                kIconSide, kIconSide, folder + "/" + app.file, [](cairo_t* cr, const PromotedApp* a) { icon(cr, *a); },
                &app))
            return 1;
    return writePng(
               kBackgroundWidth, kBackgroundHeight, folder + "/promoted-background.png",
               [](cairo_t* cr, const PromotedApp*) { background(cr); }, nullptr)
               ? 0
               : 1;
}
