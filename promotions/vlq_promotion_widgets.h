#pragma once
// Small pieces the promotion screens share: labels in the screens' faces,
// buttons with a title on their picture, and image views that load a URL
// over their placeholder.

#include <functional>
#include <memory>
#include <string>

#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "promotions/vlq_promotion_view_services.h"
#include "promotions/vlq_rating_view.h"

namespace mugzap {

std::shared_ptr<Label> vlqLabel(const std::string& text, const std::string& font, float size, const Color& color,
                                TextAlignment alignment = TextAlignment::Left, int lines = 1);

// An image button with a centred title over its picture, stretched to frame when one is given.
std::shared_ptr<ImageView> vlqTitledButton(const std::string& pictureName, const std::string& title,
                                           const std::string& font, float size, std::function<void()> action);

// An image view that shows its placeholder until the picture at a URL has loaded, and keeps
// it when the load fails; a later load wins over an earlier one still under way. On screen it
// draws from a copy scaled once to the pixels it covers, placed on whole pixels, so that a
// large backdrop costs a plain copy on each frame of a drawer being dragged.
class VLQRemoteImageView : public ImageView {
public:
    static std::shared_ptr<VLQRemoteImageView> make(Image placeholder,
                                                    ViewContentMode mode = ViewContentMode::ScaleAspectFill);
    using ImageView::ImageView;

    void load(const VLQPromotionViewServices& services, const std::string& url);
    // The same, then done with the picture, or a null image when none came; not called
    // when a later load has taken over or the view is gone.
    void load(const VLQPromotionViewServices& services, const std::string& url,
              std::function<void(const Image& picture)> done);
    const std::string& url() const { return url_; }
    // Whether the picture has come (else the placeholder shows).
    bool loaded() const { return loaded_; }

protected:
    void drawContentOnScreen(BitmapContext& context) const override;

private:
    std::string url_;
    bool loaded_ = false;
    mutable Image rendition_;                            // main thread only: on-screen frames are drawn there
    mutable std::shared_ptr<const Bitmap> renditionOf_;  // the picture the copy was made of
};

// The promotion screens' stars: half stars, from the start of the row, one point apart.
std::shared_ptr<VLQRatingView> vlqPromotionRatingView();

// Calls action on a tap anywhere in view.
void vlqOnTap(const std::shared_ptr<View>& view, std::function<void()> action);

}  // namespace mugzap
