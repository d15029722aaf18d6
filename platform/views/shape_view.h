#pragma once
// A view that strokes and fills a rectangular path, with an optional dash
// pattern whose phase an animation can run (marching dashes).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/view.h"

namespace mugzap {

// The dash phase running from one value to another over a duration, over and over.
struct LineDashPhaseAnimation {
    float fromValue = 0;
    float toValue = 0;
    double duration = 0;
    bool repeatsForever = false;
    double beganAt = 0;  // set when added
};

class ShapeView : public View {
public:
    static std::shared_ptr<ShapeView> make(const Rect& frame = {});
    using View::View;

    // In this view's bounds space.
    const std::optional<Rect>& path() const { return path_; }
    void setPath(std::optional<Rect> path) { path_ = path; }
    void setFillColor(std::optional<Color> color) { fillColor_ = color; }
    void setStrokeColor(std::optional<Color> color) { strokeColor_ = color; }
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }
    void setLineJoin(LineJoin join) { lineJoin_ = join; }
    const std::vector<float>& lineDashPattern() const { return dashPattern_; }
    void setLineDashPattern(std::vector<float> pattern) { dashPattern_ = std::move(pattern); }
    float lineDashPhase() const { return dashPhase_; }
    void setLineDashPhase(float phase) { dashPhase_ = phase; }

    void addAnimation(const std::string& key, LineDashPhaseAnimation animation);
    const LineDashPhaseAnimation* animationForKey(const std::string& key) const;
    void removeAllAnimations() { animations_.clear(); }
    // The phase shown at time now (MainQueue::now()).
    float presentedLineDashPhase(double now) const;

    bool isAnimatingContinuously() const override;

protected:
    void drawContent(BitmapContext& context) const override;

private:
    std::optional<Rect> path_;
    std::optional<Color> fillColor_;
    std::optional<Color> strokeColor_;
    float lineWidth_ = 1;
    LineJoin lineJoin_ = LineJoin::Miter;
    std::vector<float> dashPattern_;
    float dashPhase_ = 0;
    std::map<std::string, LineDashPhaseAnimation> animations_;
};

}  // namespace mugzap
