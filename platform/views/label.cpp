/*
 * Lays a Label's text out with pango, either to measure it or to paint it. makeLayout builds a
 * fresh layout from the label's font, size, alignment and line count, for a given cairo context
 * and width. sizeThatFits runs it on a one-pixel scratch surface, and drawContent runs it on the
 * view's own context, painting a shadow copy before the text when a shadow colour is set. Nothing
 * is cached, so each measure or draw uses the properties as they are at that moment.
 */
#include "platform/views/label.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/views/font_names.h"

namespace mugzap {

// Drops the reference that pango_cairo_create_layout handed over, so the layout is freed when its
// unique_ptr goes.
void LayoutDeleter::operator()(PangoLayout* layout) const { g_object_unref(layout); }

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Center and Right map directly; Left, and any other value, falls to PANGO_ALIGN_LEFT.
PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return PANGO_ALIGN_CENTER;
        case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

}  // namespace

std::shared_ptr<Label> Label::make(const Rect& frame) { return std::make_shared<Label>(frame); }

std::unique_ptr<PangoLayout, LayoutDeleter> Label::makeLayout(cairo_t* cr, float width) const {
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> font(
        pango_font_description_from_string(fontDescriptionFor(fontName_).c_str()));
    // One point is one unit of the view's space, whatever the screen's resolution.
    pango_font_description_set_absolute_size(font.get(), static_cast<double>(fontSize_) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), text_.c_str(), -1);
    // Pango widths are counted in PANGO_SCALE units per point, so a 100-point width is passed as
    // 100 * PANGO_SCALE.
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout.get(), pangoAlignment(alignment_));
    // With one line the text is not wrapped, only cut with an ellipsis at the width. Any other
    // count wraps at words, or at characters inside a word too long for a line.
    if (numberOfLines_ == 1) {
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    } else {
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (numberOfLines_ > 1) {
            // A negative height caps the lines per paragraph: with 3 lines pango gets -3, keeps at
            // most three and ends the last with an ellipsis. With zero or fewer lines no cap is
            // set.
            pango_layout_set_height(layout.get(), -numberOfLines_);
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        }
    }
    return layout;
}

Size Label::sizeThatFits(Size maxSize) const {
    // Empty text measures as zero before any surface is made.
    if (text_.empty()) return {};
    // Measured on a scratch surface: pango needs a cairo context, not a screen.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    const auto layout = makeLayout(cr.get(), maxSize.width);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    // The width is already limited by the layout, but the lines may be taller than allowed. For
    // example, five 20-point lines (100) in a 60-high maxSize report a height of 60.
    return {std::min(static_cast<float>(width), maxSize.width), std::min(static_cast<float>(height), maxSize.height)};
}

void Label::drawContent(BitmapContext& context) const {
    // Empty text or zero-size bounds draw nothing and build no layout.
    if (text_.empty() || bounds().isEmpty()) return;
    cairo_t* cr = context.cairoContext();
    const auto layout = makeLayout(cr, bounds().width());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    const double x = bounds().minX();
    // Centres the block vertically: in bounds 44 high with text 20 high, y = minY + 12. Text
    // taller than the bounds starts above minY.
    const double y = bounds().minY() + (bounds().height() - static_cast<float>(height)) / 2;

    auto paint = [&](const Color& color, double dx, double dy) {
        // save and restore keep this paint's colour and current point out of the rest of the
        // view's drawing.
        cairo_save(cr);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue,
                              static_cast<double>(color.alpha) * static_cast<double>(context.alpha()));
        cairo_move_to(cr, x + dx, y + dy);
        pango_cairo_show_layout(cr, layout.get());
        cairo_restore(cr);
    };
    // The shadow is painted first so the text covers it. The default offset {0, -1} puts it one
    // point above.
    if (shadowColor_) paint(*shadowColor_, shadowOffset_.width, shadowOffset_.height);
    paint(textColor_, 0, 0);
}

}  // namespace mugzap
