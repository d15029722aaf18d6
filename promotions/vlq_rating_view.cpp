/*
 * Turns a float rating into whole full stars plus an optional half star and draws them over a row
 * of empty stars, placed by origin() from the full star's size, the padding and the two
 * alignments. setRating also rewrites the accessibility text.
 */
#include "promotions/vlq_rating_view.h"

#include <cstdio>

#include <cmath>

namespace mugzap {

void VLQRatingView::setRating(float rating) {
    rating_ = rating;
    char text[64];
    // Uses the star count at this moment, so changing numberOfStars later leaves the old text in
    // place.
    std::snprintf(text, sizeof text, "%.1f of %d stars", static_cast<double>(rating), numberOfStars_);
    setAccessibility(AccessibleRole::Image, text);
}

VLQStarCount vlqStarCount(float rating, bool allowHalfStars) {
    // With halves the rating is doubled, 0.5 added, truncated and halved: 3.7 gives 7.9, then 7,
    // then 3.5; 3.8 gives 4. Without halves, 3.5 rounds to 4.
    const float shown =
        allowHalfStars ? static_cast<float>(static_cast<int>(2 * rating + 0.5f)) * 0.5f : std::round(rating);
    VLQStarCount count;
    count.full = static_cast<int>(std::floor(shown));
    count.half = allowHalfStars && shown != std::floor(shown);
    return count;
}

std::shared_ptr<VLQRatingView> VLQRatingView::make(const Rect& frame) { return std::make_shared<VLQRatingView>(frame); }

namespace {
// 0, half of the free length, or all of it, for alignments start, centre and end.
float aligned(int alignment, float free) { return alignment <= 0 ? 0 : alignment == 1 ? free / 2 : free; }
}  // namespace

Point VLQRatingView::origin() const {
    const Size star = fullImage_.size();
    // The row is n stars and n-1 gaps: five 20-point stars with padding 1 are 104 wide.
    const float width =
        static_cast<float>(numberOfStars_) * star.width + padding_ * static_cast<float>(numberOfStars_ - 1);
    return {aligned(horizontalAlignment_, bounds().size.width - width),
            aligned(verticalAlignment_, bounds().size.height - star.height)};
}

void VLQRatingView::drawContent(BitmapContext& context) const {
    // The star size comes from the full image, so without it nothing is drawn, not even the empty
    // stars.
    if (fullImage_.isNull()) return;
    const Size star = fullImage_.size();
    const Point start = origin();
    const float step = star.width + padding_;
    auto at = [&](int i) { return Rect(start.x + static_cast<float>(i) * step, start.y, star.width, star.height); };
    if (!emptyImage_.isNull())
        for (int i = 0; i < numberOfStars_; ++i) context.drawImage(at(i), emptyImage_);
    const VLQStarCount count = vlqStarCount(rating_, allowHalfStars_);
    for (int i = 0; i < count.full; ++i) context.drawImage(at(i), fullImage_);
    if (count.half) {
        // The left half of one more full star.
        const Rect whole = at(count.full);
        context.saveGState();
        context.beginPath();
        // The clip keeps only the left half of the next star slot.
        context.addRect({whole.origin.x, whole.origin.y, whole.size.width / 2, whole.size.height});
        context.clip();
        context.drawImage(whole, fullImage_);
        context.restoreGState();
    }
}

}  // namespace mugzap
