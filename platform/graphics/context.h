#pragma once
// Drawing into bitmaps. A context is either an image context (origin top-left,
// y downwards, as screens draw) or a bitmap context (origin bottom-left, y
// upwards). In both, drawImage puts the image's top row at the rectangle's
// maximum y, the way the photo code expects: an image context therefore
// shows an undrawn-upright image upside down unless the caller flips it.

#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

struct _cairo;  // cairo_t, for drawing libraries built on cairo

namespace mugzap {

// Numbered as the drawing code numbers it.
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

enum class InterpolationQuality : int {
    Default = 0,
    None = 1,
    Low = 2,
    High = 3,
    Medium = 4,
};

struct Color {
    float red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct GradientStop {
    float location = 0;  // 0 ... 1
    Color color;
};

enum GradientDrawingOptions : unsigned {
    kGradientDrawsBeforeStartLocation = 1u << 0,
    kGradientDrawsAfterEndLocation = 1u << 1,
};

class BitmapContext {
public:
    // An image context at scale 1 (a fractional side is rounded up to whole pixels): origin top-left, y downwards.
    static BitmapContext imageContext(Size size);
    // A bitmap context: origin bottom-left, y upwards.
    static BitmapContext bitmapContext(int width, int height, AlphaInfo alphaInfo = AlphaInfo::PremultipliedLast);

    BitmapContext(BitmapContext&&) noexcept;
    BitmapContext& operator=(BitmapContext&&) noexcept;
    ~BitmapContext();

    int width() const;
    int height() const;

    // The user-space transform, relative to the context's own origin and y direction.
    AffineTransform ctm() const;
    // From user space to the bitmap's pixels, origin top-left, y downwards, whatever the context's kind.
    AffineTransform deviceTransform() const;
    void translateCTM(float x, float y);
    void scaleCTM(float sx, float sy);
    void rotateCTM(float angle);
    void concatCTM(const AffineTransform& transform);

    void saveGState();
    void restoreGState();

    void setInterpolationQuality(InterpolationQuality quality);
    void setAlpha(float alpha);
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(float width);
    void setLineDash(float phase, const std::vector<float>& lengths);
    void setLineJoin(LineJoin join);

    // Path building, in user space at the time of each call.
    void beginPath();
    void moveToPoint(float x, float y);
    void addLineToPoint(float x, float y);
    // An arc of the given radius tangent to the lines current point → (x1, y1) → (x2, y2).
    void addArcToPoint(float x1, float y1, float x2, float y2, float radius);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    // A closed rectangle whose corners are quarter circles of the radius.
    void addRoundedRect(const Rect& rect, float radius);
    void closePath();

    // Intersects the clip with the current path and consumes it.
    void clip();
    void fillPath();
    void strokePath();
    void fillRect(const Rect& rect);
    void clearRect(const Rect& rect);

    // Draws the image's stored bitmap, its top row at rect's maximum y.
    void drawImage(const Rect& rect, const Bitmap& bitmap);
    void drawImage(const Rect& rect, const Image& image) { drawImage(rect, image.bitmap()); }
    // Copies a bitmap, unscaled, onto the context's pixels with its top-left pixel at (x, y)
    // (origin top-left, y downwards), through the clip, at the context's alpha times alpha.
    void drawBitmapAtPixel(const Bitmap& bitmap, int x, int y, float alpha = 1);
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, float startRadius,
                            Point endCenter, float endRadius, unsigned options);

    // Drawing between these two goes into an offscreen layer that is then
    // composited with the given opacity, as a view's alpha composites its whole subtree.
    void beginTransparencyLayer();
    void endTransparencyLayer(float alpha);

    // A copy of what has been drawn, at scale 1, orientation up.
    Image makeImage();

    // The cairo context underneath, set to the current transform and clip, for
    // libraries that draw with cairo themselves (text through pango). Sources
    // they set do not carry the context's alpha: multiply by alpha().
    _cairo* cairoContext();
    float alpha() const;

private:
    struct State;
    static std::unique_ptr<State> makeState(int width, int height, AlphaInfo alphaInfo, const AffineTransform& base);
    explicit BitmapContext(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace mugzap
