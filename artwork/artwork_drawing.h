#pragma once
// What the artwork drawings share: the palette, rounded rectangles, the
// labels' face, the cartoon face and the bomb, and the list entry of one
// named drawing.

#include <cairo.h>

#include <functional>
#include <numbers>
#include <vector>

namespace mugzap::artwork {

inline constexpr double pi = std::numbers::pi;

struct Rgb {
    double r, g, b;
};
inline constexpr Rgb kOrange{252 / 255.0, 134 / 255.0, 33 / 255.0};
inline constexpr Rgb kDeepOrange{240 / 255.0, 116 / 255.0, 33 / 255.0};
inline constexpr Rgb kInk{0.16, 0.12, 0.1};
inline constexpr Rgb kBlue{0.23, 0.35, 0.6};

void color(cairo_t* cr, Rgb c, double a = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// The labels' face at a size, and the text's extents in it.
cairo_text_extents_t labelExtents(cairo_t* cr, const char* text, double size);
// Text centred on (cx, cy), bold, at the given size.
void centredText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb fill, bool outline = false);
// A cartoon face: round head, eyes, a grin.
void face(cairo_t* cr, double cx, double cy, double r, Rgb skin, double tilt = 0);
void bomb(cairo_t* cr, double cx, double cy, double r);
// A white cross in a disc of fill with a white edge.
void deleteButton(cairo_t* cr, double s, Rgb fill);
// A button face raised on a soft shadow: a gradient from a little lighter than fill down to it, a light edge.
void raisedButton(cairo_t* cr, double w, double h, double radius, Rgb fill);

struct Artwork {
    const char* name;
    double width, height;
    std::function<void(cairo_t*, double, double)> draw;
};

// The maker's promotion screens' pictures, installed in VLQPromotions.bundle.
std::vector<Artwork> promotionArtworks();

}  // namespace mugzap::artwork
