// Draws the application's artwork with cairo: every named image at scale 1
// (name.png) and scale 2 (name@2x.png), into the folder given as argument.
// The drawings are ours; the build runs this once and installs the files.

#include <cairo.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "artwork/artwork_drawing.h"
#include "artwork/artwork_program.h"
#include "platform/resources/fonts.h"

namespace {

using namespace mugzap::artwork;

// Orange dark enough for white text on it, and for orange text on white, at 4.5 : 1 or more.
constexpr Rgb kBarOrange{0xc0 / 255.0, 0x54 / 255.0, 0};
// The darker of the two bar oranges. It is the bottom stop of the bar gradient, the colour of the
// polaroid caption and the fill of the Share cell button.
constexpr Rgb kTextOrange{0xa8 / 255.0, 0x48 / 255.0, 0};

// A vertical gradient from top to bottom, and a shadow fading down from the top edge.
void paperWithShadow(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb shadowColour, double shadowAlpha) {
    // The gradient runs over the full height, and cairo_paint covers the whole surface with it.
    // The pattern can be destroyed right after painting because nothing draws with it later.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The shadow is a fixed band 12 units tall, whatever h is. It is drawn over the paper,
    // starting at shadowAlpha along the top edge and fading to fully clear at y = 12.
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, 0, 0, 12);
    cairo_pattern_add_color_stop_rgba(shadow, 0, shadowColour.r, shadowColour.g, shadowColour.b, shadowAlpha);
    cairo_pattern_add_color_stop_rgba(shadow, 1, shadowColour.r, shadowColour.g, shadowColour.b, 0);
    cairo_rectangle(cr, 0, 0, w, 12);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
}

// The same bar fills both TopBar (320×44) and LandscapeNavBar (480×32): the gradient stretches to
// h, and a one-unit brown line closes the bottom edge at y = h - 1.
void orangeBar(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, kBarOrange.r, kBarOrange.g, kBarOrange.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kTextOrange.r, kTextOrange.g, kTextOrange.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    color(cr, {0.6, 0.3, 0.05});
    cairo_fill(cr);
}

// A round button with a symbol drawn by the given function.
void roundButton(cairo_t* cr, double s, Rgb fill, const std::function<void(cairo_t*, double)>& symbol) {
    // The drop shadow is the same disc moved 2 units down and drawn first, so the button covers
    // all of it except a lower crescent. For s = 88 the radius is 40, and the shadow reaches down
    // to 44 + 2 + 40 = 86, still inside the 88 square.
    cairo_arc(cr, s / 2, s / 2 + 2, s / 2 - 4, 0, 2 * pi);
    color(cr, kInk, 0.25);
    cairo_fill(cr);
    cairo_arc(cr, s / 2, s / 2, s / 2 - 4, 0, 2 * pi);
    color(cr, fill);
    // fill_preserve keeps the disc's path so the white rim can stroke it. Half of the 3-unit line
    // lies outside the disc, reaching radius 41.5.
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The symbol gets the side so it can centre itself on s / 2. It is drawn last, on top of the
    // disc and rim.
    symbol(cr, s);
}

// A pill-shaped button with a small face and a label, glowing when glow > 0.
void pillButton(cairo_t* cr, double w, double h, Rgb fill, double glow, const char* label, double faceRadius,
                double textSize) {
    // The halo fills the whole pill at an opacity of glow. A glow of 0 skips it entirely, which is
    // why plain and pressed states pass 0 while the glow states pass 0.9 or 1.
    if (glow > 0) {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
        color(cr, {1, 0.95, 0.5}, glow);
        cairo_fill(cr);
    }
    // The body is inset 3 units on every side, and its radius is half the inner height so both
    // ends are semicircles. For 84×30 the body is 78×24 with radius 12.
    roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    color(cr, fill);
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The face's left edge sits 7 units in. The label's centre is pushed right by faceRadius + 1
    // so it clears the face: for trymugtrade (w = 84, r = 7) the face is centred at x = 14 and the
    // text at x = 50.
    face(cr, 7 + faceRadius, h / 2, faceRadius, {1, 0.85, 0.6});
    centredText(cr, label, w / 2 + faceRadius + 1, h / 2, textSize, {1, 1, 1});
}

void sisterAppButton(cairo_t* cr, double w, double h, Rgb fill, double glow) {
    pillButton(cr, w, h, fill, glow, "TRADE", 7, 11);
}

// The bar's "Share" button, in the share tint.
void shareButton(cairo_t* cr, double w, double h, double light) {
    // light scales all three channels of the share tint: 1.0 for the normal state, 0.7 for the
    // darker pressed one. The button is inset 1 unit at the sides and 2 at top and bottom.
    roundedRect(cr, 1, 2, w - 2, h - 4, 6);
    cairo_set_source_rgb(cr, 69 / 255.0 * light, 73 / 255.0 * light, 199 / 255.0 * light);
    cairo_fill_preserve(cr);
    color(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    centredText(cr, "Share", w / 2, h / 2, 14, {1, 1, 1});
}

void upgradeButton(cairo_t* cr, double w, double h, Rgb fill, double glow) {
    pillButton(cr, w, h, fill, glow, "MUG TRADE", 8, 12);
}

// The instructions over the editor: the gestures explained, on a clear ground (the editor lays
// one even veil under them, whatever the window's shape). With a pointer and no touch screen
// the mouse's forms come too.
void instructions(cairo_t* cr, double w, double h, bool mouse) {
    std::vector<const char*> lines = {"Tap a pasted face to select it", "Drag to move it",
                                      "Pinch to resize, twist to turn"};
    // The mouse line goes in after the three gesture lines and before the rest, so it appears next
    // to the pinch and twist gestures it parallels.
    if (mouse) lines.push_back("Ctrl+wheel resizes, Shift+wheel turns");
    for (const char* line : {"Tap it again to mirror it", "Tap the X to delete it", "Double-tap to zoom the photo",
                             "Tap the bomb to re-bomb", "Tap anywhere to start"})
        lines.push_back(line);
    // The line pitch is at most 34 and otherwise shrinks so all lines fit in h - 40. Without the
    // mouse line there are 8 lines: portrait gives (436 - 40) / 8 = 49.5, capped at 34, and
    // landscape gives 228 / 8 = 28.5. With the mouse line, landscape gives 228 / 9 ≈ 25.3.
    const auto n = static_cast<double>(lines.size());
    const double step = std::min(34.0, (h - 40) / n);
    // The first baseline centre is chosen so the block is symmetric about h / 2. Portrait with 8
    // lines gives 218 - 34 × 7 / 2 = 99, and the last line lands at 99 + 238 = 337.
    const double top = h / 2 - step * (n - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the final line, "Tap anywhere to start", is drawn smaller (13) and in orange. Every
        // other line is white at 16.
        const bool last = i + 1 == lines.size();
        centredText(cr, lines[i], w / 2, top + step * static_cast<double>(i), last ? 13 : 16,
                    last ? kOrange : Rgb{1, 1, 1});
    }
}

// A share-row button: a rounded pill with a label.
void cellButton(cairo_t* cr, double w, double h, Rgb fill, const char* label) {
    // The radius is half of the button height less 2: for the 27-unit cells that is 12.5. The
    // label is lifted half a unit above centre.
    raisedButton(cr, w, h, (h - 2) / 2, fill);
    centredText(cr, label, w / 2, h / 2 - 0.5, 14, {1, 1, 1});
}

// A done mark: a green tick in a circle and a word.
void doneMark(cairo_t* cr, double, double h, const char* label) {
    // The width is ignored. The disc sits at the left with a diameter of h - 3, and the tick
    // points are fractions of h so they scale with it.
    cairo_arc(cr, h / 2, h / 2, h / 2 - 1.5, 0, 2 * pi);
    color(cr, {0.2, 0.65, 0.25});
    cairo_fill(cr);
    cairo_move_to(cr, h * 0.27, h * 0.52);
    cairo_line_to(cr, h * 0.44, h * 0.69);
    cairo_line_to(cr, h * 0.74, h * 0.33);
    color(cr, {1, 1, 1});
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The label is centred in the space right of the disc, up to x = 95, which is the width of
    // both cells that use this. For h = 27 that puts the text centre at 27 + 34 = 61.
    centredText(cr, label, h + (95 - h) / 2, h / 2 - 0.5, 14, {0.1, 0.45, 0.15});
}

// A row icon of the info screen: a rounded tile with a symbol on it.
void tile(cairo_t* cr, double s, Rgb fill, const std::function<void(cairo_t*, double)>& symbol) {
    // The tile is inset half a unit so its edge falls inside the square, with a corner radius of a
    // fifth of the side (5.8 for 29).
    roundedRect(cr, 0.5, 0.5, s - 1, s - 1, s / 5);
    color(cr, fill);
    cairo_fill(cr);
    symbol(cr, s);
}

// Each entry is a file name, a size in points and a drawing function that receives that size.
// drawPng multiplies the size by the scale, so each function draws in points.
std::vector<Artwork> artworks() {
    return {
        {"MugzapLogo", 280, 84,
         [](cairo_t* cr, double w, double h) {
             // The face and the name side by side, the pair centred (the outline adds a little each side).
             constexpr double radius = 26, gap = 12;
             // The text width is padded by an eighth of the font size to leave room for the
             // outline. left then centres the whole of face, gap and name within w.
             const double text = labelExtents(cr, "Mugzap", 46).width + 46.0 / 8;
             const double left = (w - (2 * radius + gap + text)) / 2;
             face(cr, left + radius, h / 2, radius, {1, 0.82, 0.55}, -0.2);
             centredText(cr, "Mugzap", left + 2 * radius + gap + text / 2, h / 2, 46, kOrange, true);
         }},
        {"MiddlePhoto", 200, 200,
         [](cairo_t* cr, double w, double h) {
             // A polaroid of two friends, one face bombed over the other.
             cairo_save(cr);
             // Everything inside is drawn around the centre and turned by -0.06 rad. The
             // save/restore pair keeps that transform from reaching anything drawn later.
             cairo_translate(cr, w / 2, h / 2);
             cairo_rotate(cr, -0.06);
             // The shadow sits 2 units right of and 4 below the white card drawn next, so it shows
             // as a thin dark edge at the right and bottom.
             cairo_rectangle(cr, -88, -88, 176, 176);
             color(cr, kInk, 0.2);
             cairo_fill(cr);
             cairo_rectangle(cr, -90, -92, 176, 176);
             color(cr, {1, 1, 1});
             cairo_fill(cr);
             // The sky fills y -82 to 48 of the card. The grass band (y 18 to 48) then paints over
             // its lower part.
             cairo_rectangle(cr, -80, -82, 156, 130);
             color(cr, {0.55, 0.78, 0.95});
             cairo_fill(cr);
             cairo_rectangle(cr, -80, 18, 156, 30);
             color(cr, {0.45, 0.72, 0.35});
             cairo_fill(cr);
             face(cr, -38, -20, 26, {1, 0.82, 0.55}, -0.15);
             face(cr, 34, -20, 26, {1, 0.82, 0.55}, 0.2);
             // The dashed ring has radius 32 around the second face, which has radius 26, so it
             // circles that face alone.
             cairo_arc(cr, 34, -20, 32, 0, 2 * pi);
             color(cr, {1, 1, 1}, 0.6);
             cairo_set_line_width(cr, 3);
             cairo_set_dash(cr, std::vector<double>{6, 4}.data(), 2, 0);
             cairo_stroke(cr);
             // Clearing the dash pattern straight after the stroke keeps later strokes on this
             // context solid.
             cairo_set_dash(cr, nullptr, 0, 0);
             centredText(cr, "Tap me!", -2, 66, 18, kTextOrange);
             cairo_restore(cr);
         }},
        {"TopBar", 320, 44, [](cairo_t* cr, double w, double h) { orangeBar(cr, w, h); }},
        {"LandscapeNavBar", 480, 32, [](cairo_t* cr, double w, double h) { orangeBar(cr, w, h); }},
        {"trymugtrade", 84, 30, [](cairo_t* cr, double w, double h) { sisterAppButton(cr, w, h, kBlue, 0); }},
        {"trymugtradehighlighted", 84, 30,
         [](cairo_t* cr, double w, double h) {
             // This is a darker blue than kBlue for the highlighted state, with no glow.
             sisterAppButton(cr, w, h, {0.12, 0.2, 0.4}, 0);
         }},
        {"trymugtradeglow", 84, 30,
         [](cairo_t* cr, double w, double h) {
             // This is a lighter blue than kBlue, and the halo is at 0.9 opacity.
             sisterAppButton(cr, w, h, {0.35, 0.5, 0.85}, 0.9);
         }},
        {"InfoButton", 30, 30,
         [](cairo_t* cr, double w, double h) {
             // The ring has radius 12 in a 30-unit square, leaving a 3-unit margin. The "i" sits
             // half a unit low.
             cairo_arc(cr, w / 2, h / 2, 12, 0, 2 * pi);
             color(cr, {1, 1, 1});
             cairo_set_line_width(cr, 2.5);
             cairo_stroke(cr);
             centredText(cr, "i", w / 2, h / 2 + 0.5, 17, {1, 1, 1});
         }},
        {"InfoButtonPressed", 30, 30,
         [](cairo_t* cr, double w, double h) {
             // The pressed state swaps the roles: the disc is filled white and the "i" is orange.
             cairo_arc(cr, w / 2, h / 2, 12, 0, 2 * pi);
             color(cr, {1, 1, 1});
             cairo_fill(cr);
             centredText(cr, "i", w / 2, h / 2 + 0.5, 17, kOrange);
         }},
        {"CameraButton", 88, 88,
         [](cairo_t* cr, double, double) {
             // Both w and h are ignored and the side 88 is passed directly. The body and the
             // viewfinder bump are two paths filled white in a single fill.
             roundButton(cr, 88, kOrange, [](cairo_t* c, double s) {
                 roundedRect(c, s / 2 - 22, s / 2 - 13, 44, 30, 5);
                 cairo_rectangle(c, s / 2 - 8, s / 2 - 19, 16, 8);
                 color(c, {1, 1, 1});
                 cairo_fill(c);
                 // The lens is an orange ring made by filling a radius-10 disc and then a white
                 // radius-6 disc over it.
                 cairo_arc(c, s / 2, s / 2 + 2, 10, 0, 2 * pi);
                 color(c, kOrange);
                 cairo_fill(c);
                 cairo_arc(c, s / 2, s / 2 + 2, 6, 0, 2 * pi);
                 color(c, {1, 1, 1});
                 cairo_fill(c);
             });
         }},
        {"LibraryButton", 88, 88,
         [](cairo_t* cr, double, double) {
             // The white picture frame is drawn first. The orange mountains and sun then cut
             // shapes into it.
             roundButton(cr, 88, kOrange, [](cairo_t* c, double s) {
                 cairo_rectangle(c, s / 2 - 22, s / 2 - 16, 44, 32);
                 color(c, {1, 1, 1});
                 cairo_fill(c);
                 cairo_move_to(c, s / 2 - 18, s / 2 + 12);
                 cairo_line_to(c, s / 2 - 6, s / 2 - 4);
                 cairo_line_to(c, s / 2 + 4, s / 2 + 6);
                 cairo_line_to(c, s / 2 + 10, s / 2);
                 cairo_line_to(c, s / 2 + 18, s / 2 + 12);
                 cairo_close_path(c);
                 color(c, kOrange);
                 cairo_fill(c);
                 cairo_arc(c, s / 2 + 10, s / 2 - 8, 4, 0, 2 * pi);
                 // The sun needs no new colour because the orange source set for the mountains is
                 // still active.
                 cairo_fill(c);
             });
         }},
        {"FacebookButton", 88, 88,
         [](cairo_t* cr, double, double) {
             // The fill equals kBlue, written out as numbers.
             roundButton(cr, 88, {0.23, 0.35, 0.6}, [](cairo_t* c, double s) {
                 centredText(c, "f", s / 2 + 1, s / 2 + 2, 46, {1, 1, 1});
             });
         }},
        {"success", 28, 28,
         [](cairo_t* cr, double, double) {
             // The tick is white on a clear ground, so it shows only over a darker backdrop.
             cairo_move_to(cr, 4, 15);
             cairo_line_to(cr, 11, 22);
             cairo_line_to(cr, 24, 6);
             color(cr, {1, 1, 1});
             cairo_set_line_width(cr, 3.5);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
             cairo_stroke(cr);
         }},
        {"error", 28, 28,
         [](cairo_t* cr, double, double) {
             // The two strokes of the cross are separate sub-paths started by move_to, drawn by
             // one stroke. Round caps are set, but no join is needed because the strokes never
             // join.
             cairo_move_to(cr, 6, 6);
             cairo_line_to(cr, 22, 22);
             cairo_move_to(cr, 22, 6);
             cairo_line_to(cr, 6, 22);
             color(cr, {1, 1, 1});
             cairo_set_line_width(cr, 3.5);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(cr);
         }},
        {"loading", 320, 44,
         [](cairo_t* cr, double w, double h) {
             // The bar is drawn the same as TopBar and has the same 320×44 size, with the message
             // centred on it.
             orangeBar(cr, w, h);
             centredText(cr, "Finding faces...", w / 2, h / 2, 18, {1, 1, 1});
         }},
        {"bombing", 320, 44, [](cairo_t* cr, double, double h) { bomb(cr, 24, h / 2 + 4, 11); }},
        {"rebomb1", 56, 56,
         [](cairo_t* cr, double w, double h) {
             // The disc has radius 26 in the 56 square. Its 2.5-unit rim reaches 27.25, still
             // inside the edge.
             cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * pi);
             color(cr, kOrange);
             cairo_fill_preserve(cr);
             color(cr, {1, 1, 1});
             cairo_set_line_width(cr, 2.5);
             cairo_stroke(cr);
             bomb(cr, w / 2 - 3, h / 2 + 4, 13);
         }},
        {"profile_placeholder", 75, 75,
         [](cairo_t* cr, double w, double h) {
             // A grey square with a pale head and shoulders, while a thumbnail loads.
             cairo_rectangle(cr, 0, 0, w, h);
             // For 75 points the head is centred at y = 28.5 with radius 12.75.
             color(cr, {0.78, 0.78, 0.78});
             cairo_fill(cr);
             color(cr, {0.93, 0.93, 0.93});
             cairo_arc(cr, w / 2, h * 0.38, w * 0.17, 0, 2 * pi);
             cairo_fill(cr);
             // With y pointing down, the arc from pi to 2pi is the upper half of a circle centred
             // on the bottom edge: shoulders of radius 25.5 rising from the base.
             cairo_arc(cr, w / 2, h, w * 0.34, pi, 2 * pi);
             cairo_fill(cr);
         }},
        {"backgroundwithshadow", 320, 480,
         [](cairo_t* cr, double w, double h) {
             // Warm paper with a soft shadow under the bar.
             // Dark enough under its white header and words of encouragement.
             paperWithShadow(cr, w, h, {0.75, 0.33, 0.02}, {0.62, 0.26, 0.05}, kInk, 0.35);
         }},
        {"backgroundwithshadowDark", 320, 480,
         [](cairo_t* cr, double w, double h) {
             // The same paper at night: deep brown, the bar's shadow darker.
             paperWithShadow(cr, w, h, {0.27, 0.15, 0.08}, {0.13, 0.07, 0.04}, {0, 0, 0}, 0.6);
         }},
        {"CellShareButton", 95, 27,
         [](cairo_t* cr, double w, double h) { cellButton(cr, w, h, kTextOrange, "Share"); }},
        {"CellSaveButton", 95, 27, [](cairo_t* cr, double w, double h) { cellButton(cr, w, h, kBlue, "Save"); }},
        {"CellSharedLogo", 95, 27, [](cairo_t* cr, double w, double h) { doneMark(cr, w, h, "Shared!"); }},
        {"CellSavedLogo", 95, 27, [](cairo_t* cr, double w, double h) { doneMark(cr, w, h, "Saved!"); }},
        {"8", 640, 80,
         [](cairo_t* cr, double w, double h) {
             // The watermark strip: a see-through dark band with the product's name.
             cairo_rectangle(cr, 0, 0, w, h);
             // The band is 60% black, so the photo under it stays visible. The face's centre is 46
             // units from the left, and the text is shifted 20 right of centre to clear it.
             color(cr, {0, 0, 0}, 0.6);
             cairo_fill(cr);
             face(cr, 46, h / 2, 24, {1, 0.82, 0.55}, -0.2);
             centredText(cr, "Made with Mugzap", w / 2 + 20, h / 2, 40, {1, 1, 1});
         }},
        {"rebomb1highlighted", 56, 56,
         [](cairo_t* cr, double w, double h) {
             // This is rebomb1 in the deeper orange with a pale yellow rim. The bomb is one unit
             // smaller and one lower.
             cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * pi);
             color(cr, kDeepOrange);
             cairo_fill_preserve(cr);
             color(cr, {1, 0.9, 0.6});
             cairo_set_line_width(cr, 2.5);
             cairo_stroke(cr);
             bomb(cr, w / 2 - 3, h / 2 + 5, 12);
         }},
        {"XButton", 37.5, 37.5,
         [](cairo_t* cr, double w, double) {
             // Only the width is passed, so deleteButton draws in a 37.5 square. At scale 1 that
             // becomes 38 pixels, and 75 at scale 2.
             deleteButton(cr, w, {0.85, 0.15, 0.1});
         }},
        {"XButtonPressed", 37.5, 37.5,
         [](cairo_t* cr, double w, double) {
             deleteButton(cr, w, {0.55, 0.08, 0.05});
         }},
        {"ShareButton", 64, 30, [](cairo_t* cr, double w, double h) { shareButton(cr, w, h, 1.0); }},
        {"ShareButtonPressed", 64, 30, [](cairo_t* cr, double w, double h) { shareButton(cr, w, h, 0.7); }},
        {"UpgradeButton", 120, 32, [](cairo_t* cr, double w, double h) { upgradeButton(cr, w, h, kBlue, 0); }},
        {"UpgradeButtonPressed", 120, 32,
         [](cairo_t* cr, double w, double h) {
             // The pressed state uses a darker blue than kBlue and no glow.
             upgradeButton(cr, w, h, {0.15, 0.22, 0.4}, 0);
         }},
        {"UpgradeButtonGlow", 120, 32, [](cairo_t* cr, double w, double h) { upgradeButton(cr, w, h, kBlue, 1); }},
        {"translucent", 320, 436, [](cairo_t* cr, double w, double h) { instructions(cr, w, h, false); }},
        {"LandscapeInstruction", 480, 268, [](cairo_t* cr, double w, double h) { instructions(cr, w, h, false); }},
        {"translucentMouse", 320, 436, [](cairo_t* cr, double w, double h) { instructions(cr, w, h, true); }},
        {"LandscapeInstructionMouse", 480, 268, [](cairo_t* cr, double w, double h) { instructions(cr, w, h, true); }},
        // The info screen: its paper, the follow rows' icons, and the maker's other apps.
        {"BackgroundEdited", 320, 480,
         [](cairo_t* cr, double w, double h) {
             // This is brighter, lighter paper than backgroundwithshadow, with the same ink shadow
             // at 0.35.
             paperWithShadow(cr, w, h, {0.98, 0.62, 0.3}, {0.86, 0.38, 0.12}, kInk, 0.35);
         }},
        {"FBThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             // The "f" sits 1 unit right of and 2 below centre, the same offsets as FacebookButton
             // uses at twice the size.
             tile(cr, w, kBlue, [](cairo_t* c, double s) { centredText(c, "f", s / 2 + 1, s / 2 + 2, 22, {1, 1, 1}); });
         }},
        {"TwitterThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             tile(cr, w, {0.25, 0.6, 0.92}, [](cairo_t* c, double s) {
                 // A small bird: a round body, a head and a beak.
                 color(c, {1, 1, 1});
                 // The head overlaps the upper right of the body. The beak is a triangle pointing
                 // right from the head.
                 cairo_arc(c, s / 2 - 1, s / 2 + 2, 7, 0, 2 * pi);
                 cairo_fill(c);
                 cairo_arc(c, s / 2 + 5, s / 2 - 4, 4, 0, 2 * pi);
                 cairo_fill(c);
                 cairo_move_to(c, s / 2 + 8, s / 2 - 5);
                 cairo_line_to(c, s / 2 + 12, s / 2 - 4);
                 cairo_line_to(c, s / 2 + 8, s / 2 - 2);
                 cairo_fill(c);
             });
         }},
        {"InstagramThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             // The symbol is a rounded square outline, a lens ring and a small filled dot at the
             // upper right, all in white. Strokes and fill share the white source.
             tile(cr, w, {0.76, 0.2, 0.55}, [](cairo_t* c, double s) {
                 color(c, {1, 1, 1});
                 cairo_set_line_width(c, 2);
                 roundedRect(c, 6, 6, s - 12, s - 12, 4);
                 cairo_stroke(c);
                 cairo_arc(c, s / 2, s / 2, 4, 0, 2 * pi);
                 cairo_stroke(c);
                 cairo_arc(c, s - 10, 10, 1.2, 0, 2 * pi);
                 cairo_fill(c);
             });
         }},
        {"MugTradeThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             // The two faces have radius 6 and centres 11 apart, so they overlap by one unit. The
             // second face, drawn later, lies on top.
             tile(cr, w, kBlue, [](cairo_t* c, double s) {
                 face(c, s / 2 - 5, s / 2 + 1, 6, {1, 0.82, 0.55}, -0.2);
                 face(c, s / 2 + 6, s / 2 + 1, 6, {0.9, 0.7, 0.5}, 0.2);
             });
         }},
        {"MoustacheBashThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             tile(cr, w, {0.3, 0.55, 0.3}, [](cairo_t* c, double s) {
                 face(c, s / 2, s / 2, 9, {1, 0.82, 0.55});
                 color(c, kInk);
                 cairo_move_to(c, s / 2 - 7, s / 2 + 4);
                 // The four curves trace a moustache that is mirrored about s / 2. Each half ends
                 // where the next begins, and the fill closes the shape.
                 cairo_curve_to(c, s / 2 - 4, s / 2, s / 2 - 1, s / 2 + 2, s / 2, s / 2 + 3);
                 cairo_curve_to(c, s / 2 + 1, s / 2 + 2, s / 2 + 4, s / 2, s / 2 + 7, s / 2 + 4);
                 cairo_curve_to(c, s / 2 + 3, s / 2 + 6, s / 2 + 1, s / 2 + 5, s / 2, s / 2 + 4);
                 cairo_curve_to(c, s / 2 - 1, s / 2 + 5, s / 2 - 3, s / 2 + 6, s / 2 - 7, s / 2 + 4);
                 cairo_fill(c);
             });
         }},
        {"BobbleMeThumb", 29, 29,
         [](cairo_t* cr, double w, double) {
             // The spring runs from s/2 + 4 to 4 units above the bottom. The face is drawn
             // afterwards so it covers the spring's top end.
             tile(cr, w, kDeepOrange, [](cairo_t* c, double s) {
                 color(c, {1, 1, 1});
                 cairo_set_line_width(c, 2);
                 cairo_move_to(c, s / 2, s / 2 + 4);
                 cairo_line_to(c, s / 2, s - 4);
                 cairo_stroke(c);
                 face(c, s / 2, s / 2 - 2, 8, {1, 0.82, 0.55}, 0.3);
             });
         }},
        {"mugzap", 128, 128,
         [](cairo_t* cr, double w, double h) {
             // This drawing is the application icon that main draws at every size. The rounded
             // tile is inset 4 units within its 128 square.
             roundedRect(cr, 4, 4, w - 8, h - 8, 26);
             color(cr, kOrange);
             cairo_fill(cr);
             face(cr, w / 2 - 18, h / 2 + 6, 26, {1, 0.82, 0.55}, -0.2);
             face(cr, w / 2 + 22, h / 2 + 10, 22, {1, 0.82, 0.55}, 0.25);
             bomb(cr, w / 2 - 4, 30, 12);
         }},
    };
}

// Draws the artwork at the given scale into a PNG file; false (said on standard error) when
// the file cannot be written.
bool drawPng(const Artwork& art, double scale, const std::string& file) {
    // The pixel size is the point size times the scale, rounded up. 37.5 points gives 38 pixels at
    // scale 1 and 75 at scale 2, and the 128 icon at scale 16 / 128 gives exactly 16.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(art.width * scale)),
                                   static_cast<int>(std::ceil(art.height * scale)));
    cairo_t* cr = cairo_create(surface);
    // Scaling the context lets each drawing work in points whatever the pixel size.
    cairo_scale(cr, scale, scale);
    art.draw(cr, art.width, art.height);
    // The context is freed before writing. The surface still holds the pixels until it is
    // destroyed after the write, whether the write succeeded or not.
    cairo_destroy(cr);
    const bool written = mugzap::artwork::writePng(surface, file);
    cairo_surface_destroy(surface);
    return written;
}

// Draws the artwork as an SVG file of side × side points (the scalable icon); false as drawPng.
bool drawSvg(const Artwork& art, double side, const std::string& file) {
    // The SVG surface writes to the file itself, so no separate write step follows.
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), side, side);
    cairo_t* cr = cairo_create(surface);
    // The drawing is stretched to fill side × side. For the 128 icon drawn at side 128 the factor
    // is 1.
    cairo_scale(cr, side / art.width, side / art.height);
    art.draw(cr, art.width, art.height);
    cairo_destroy(cr);
    // Finishing flushes the file, so write errors show up in the status only after this call.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

// Every drawing at scales 1 and 2 into folder; false as drawPng.
bool drawAll(const std::vector<Artwork>& drawings, const std::string& folder) {
    for (const Artwork& art : drawings)
        for (int scale : {1, 2})
            if (!drawPng(art, scale, folder + "/" + art.name + (scale == 2 ? "@2x" : "") + ".png")) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Without exactly one argument and registered fonts there is nothing to draw into, so the
    // program exits with 1.
    const auto output = mugzap::artwork::outputFolder(argc, argv);
    if (!output) return 1;
    const std::string folder = *output;
    const std::vector<Artwork> all = artworks();
    if (!drawAll(all, folder)) return 1;
    // The maker's promotion screens find theirs in a bundle folder of their own.
    const std::string promotions = folder + "/VLQPromotions.bundle";
    std::error_code made;
    // The error_code form of create_directories does not throw. A folder that already exists is
    // not an error.
    std::filesystem::create_directories(promotions, made);
    if (made || !drawAll(promotionArtworks(), promotions)) return 1;
    // The application icon at the sizes desktops and software centres look for.
    const Artwork& icon =
        *std::find_if(all.begin(), all.end(), [](const Artwork& art) { return std::string(art.name) == "mugzap"; });
    // The scale is size / 128, so each PNG comes out exactly size pixels square: 16 × 16 at 0.125,
    // 512 × 512 at 4.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string sizeFolder = folder + "/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(sizeFolder, error);
        if (error) {
            std::fprintf(stderr, "%s: %s\n", sizeFolder.c_str(), error.message().c_str());
            return 1;
        }
        // Every size folder gets a file of the same name. The size itself is carried by the folder
        // path.
        if (!drawPng(icon, size / icon.width, sizeFolder + "/io.github.mugzap.Mugzap.png")) return 1;
    }
    // And scalable, for software centres and sizes between those.
    const std::string scalable = folder + "/icons/scalable/apps";
    std::error_code error;
    std::filesystem::create_directories(scalable, error);
    // The scalable icon is written only after all the PNG sizes. A failure to create the folder or
    // to write the SVG ends with 1.
    if (error || !drawSvg(icon, 128, scalable + "/io.github.mugzap.Mugzap.svg")) return 1;
    // The program returns 0 only when every main drawing, every promotion drawing, every icon size
    // and the SVG were all written.
    return 0;
}
