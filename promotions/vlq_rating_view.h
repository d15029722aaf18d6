#pragma once
// A row of stars showing a rating: empty stars under full ones, optionally
// with a half star, aligned in the view's bounds.

#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace mugzap {

// How a rating shows: whole full stars and whether one more is half full.
struct VLQStarCount {
    int full = 0;
    bool half = false;
};
VLQStarCount vlqStarCount(float rating, bool allowHalfStars);

class VLQRatingView : public View {
public:
    static std::shared_ptr<VLQRatingView> make(const Rect& frame = {});
    explicit VLQRatingView(const Rect& frame = {}) : View(frame) {}

    float rating() const { return rating_; }
    // Also what a screen reader reads: "4.5 of 5 stars".
    void setRating(float rating);
    void setFullImage(Image image) { fullImage_ = std::move(image); }
    void setEmptyImage(Image image) { emptyImage_ = std::move(image); }
    int numberOfStars() const { return numberOfStars_; }
    void setNumberOfStars(int stars) { numberOfStars_ = stars; }
    float padding() const { return padding_; }
    void setPadding(float padding) { padding_ = padding; }
    // 0 start, 1 centre, 2 end.
    void setHorizontalAlignment(int alignment) { horizontalAlignment_ = alignment; }
    void setVerticalAlignment(int alignment) { verticalAlignment_ = alignment; }
    bool allowHalfStarRatings() const { return allowHalfStars_; }
    void setAllowHalfStarRatings(bool allow) { allowHalfStars_ = allow; }
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    // Where the first star's top-left corner goes.
    Point origin() const;

protected:
    void drawContent(BitmapContext& context) const override;

private:
    float rating_ = 0;
    Image fullImage_, emptyImage_;
    int numberOfStars_ = 5;
    float padding_ = 5;
    int horizontalAlignment_ = 1, verticalAlignment_ = 1;
    bool allowHalfStars_ = false;
    bool editable_ = false;
};

}  // namespace mugzap
