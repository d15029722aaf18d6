#pragma once
// A spinning wheel of spokes that says "working". It turns while animating;
// stopped, it hides itself unless told otherwise.

#include "platform/views/view.h"

namespace mugzap {

// Large: 37 points across at most; the others 20.
enum class ActivityIndicatorStyle { White, WhiteLarge, Gray };

class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> make(const Rect& frame, ActivityIndicatorStyle style);
    ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style) : View(frame), style_(style) {
        setHidden(true);
    }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; }
    ActivityIndicatorStyle style() const { return style_; }

protected:
    void drawContent(BitmapContext& context) const override;

private:
    ActivityIndicatorStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace mugzap
