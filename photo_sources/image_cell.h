#pragma once
// A row of the album and friends lists: a square thumbnail with rounded
// corners on the left and the name beside it in bold. The thumbnail comes from the image loader; an
// answer for another URL than the one the cell shows now (the cell was reused
// meanwhile) is dropped.

#include <memory>
#include <string>

#include "platform/views/image_view.h"
#include "platform/views/label.h"

namespace mugzap {

class KTImageLoader;

class ImageCell : public View {
public:
    static std::shared_ptr<ImageCell> make(KTImageLoader* loader, const Rect& frame);
    ImageCell(KTImageLoader* loader, const Rect& frame);

    ImageView& imageView() { return *imageView_; }
    const ImageView& imageView() const { return *imageView_; }
    Label& textLabel() { return *textLabel_; }
    const Label& textLabel() const { return *textLabel_; }
    const std::string& imageURL() const { return imageURL_; }

    void setImageURL(const std::string& url);
    // Asks again for the current URL.
    void refresh() { setImageURL(imageURL_); }
    // Places the thumbnail and the label for the cell's height.
    void layoutSubviews();

private:
    KTImageLoader* loader_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> textLabel_;
    std::string imageURL_;
};

}  // namespace mugzap
