/*
 * A list row view holding a rounded, aspect-filled thumbnail and a bold name label, both placed
 * from the cell's height. setImageURL clears the thumbnail and asks the loader for the URL. The
 * loader's answer reaches the cell through a weak reference and is applied only while the cell
 * still shows that URL, so a cell reused for another row never gets the old row's picture.
 */
#include "photo_sources/image_cell.h"

#include "platform/runtime/console.h"
#include "platform/views/font_names.h"
#include "social/graph/kt_image_loader.h"

namespace mugzap {

namespace {
constexpr float kThumbnailMargin = 5;
constexpr float kLabelWidth = 251;
constexpr float kLabelFontSize = 20;
constexpr float kThumbnailCornerRadius = 3;
}  // namespace

// Cells must live in a shared_ptr: setImageURL takes its weak reference from it, and with no owner
// every answer would be dropped.
std::shared_ptr<ImageCell> ImageCell::make(KTImageLoader* loader, const Rect& frame) {
    return std::make_shared<ImageCell>(loader, frame);
}

ImageCell::ImageCell(KTImageLoader* loader, const Rect& frame) : View(frame), loader_(loader) {
    setBackgroundColor(Color{1, 1, 1, 1});
    imageView_ = ImageView::make();
    imageView_->setContentMode(ViewContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setCornerRadius(kThumbnailCornerRadius);
    // Rows scroll by often: the rounded thumbnail is copied from its bitmap, not clipped anew each frame.
    imageView_->setShouldRasterize(true);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
    textLabel_ = Label::make();
    textLabel_->setFont(kBoldSystemFont, kLabelFontSize);
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
    // Places the subviews for the construction frame at once, before any later layout pass.
    layoutSubviews();
}

void ImageCell::layoutSubviews() {
    const float height = bounds().height();
    // For a 60-point row: side = 60 - 2*5 = 50. Rows under 10 points give a zero-sized thumbnail
    // instead of a negative one.
    const float side = std::max(0.0f, height - 2 * kThumbnailMargin);
    imageView_->setFrame(Rect(kThumbnailMargin, kThumbnailMargin, side, side));
    // With side 50 the label starts at x = 60, which is 5 points past the thumbnail's right edge
    // (5 + 50).
    textLabel_->setFrame(Rect(side + 10, 0, kLabelWidth, height));
}

void ImageCell::setImageURL(const std::string& url) {
    // The same URL is fetched again only when no image is set, for example after a cancelled
    // download; refresh relies on this.
    if (url == imageURL_ && !imageView_->image().isNull()) return;
    imageURL_ = url;
    imageView_->setImage({});
    if (!loader_ || url.empty()) return;
    std::weak_ptr<View> weak = weak_from_this();
    loader_->getImageAtURL(url, [weak](const std::optional<Error>& error, const std::optional<Image>& image,
                                       const std::string& answered, bool) {
        auto self = std::static_pointer_cast<ImageCell>(weak.lock());
        // answered is the URL the answer is for. A cell since given another URL, or one already
        // destroyed, ignores the answer.
        if (!self || error || !image || self->imageURL_ != answered) return;
        self->imageView_->setImage(*image);
        MUGZAP_LOG("Image loaded: %s", answered.c_str());
    });
}

}  // namespace mugzap
