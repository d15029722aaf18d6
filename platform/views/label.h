#pragma once
// A view that shows a text: one font, one colour, an optional shadow, left
// or centred, on one line or wrapped at words onto as many as it needs. The
// text block is centred vertically in the bounds. Drawn with pango.

#include <memory>
#include <optional>
#include <string>

#include "platform/views/view.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace mugzap {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const;
};

enum class TextAlignment { Left, Center, Right };

class Label : public View {
public:
    static std::shared_ptr<Label> make(const Rect& frame = {});
    explicit Label(const Rect& frame = {}) : View(frame) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // A font name as font_names.h knows it, and its size in points.
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    void setFont(std::string fontName, float size) {
        fontName_ = std::move(fontName);
        fontSize_ = size;
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 1: one line, cut at the end; 0: as many lines as the words need.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    void setShadow(std::optional<Color> color, Size offset) {
        shadowColor_ = color;
        shadowOffset_ = offset;
    }

    // The size the text takes laid out within maxSize (its width wraps or cuts the lines).
    Size sizeThatFits(Size maxSize) const;

protected:
    void drawContent(BitmapContext& context) const override;

private:
    std::unique_ptr<PangoLayout, LayoutDeleter> makeLayout(cairo_t* cr, float width) const;

    std::string text_;
    std::string fontName_ = "System";
    float fontSize_ = 17;
    Color textColor_{0, 0, 0, 1};
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
};

}  // namespace mugzap
