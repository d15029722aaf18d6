#pragma once
// A view that shows an image, placed in its bounds by its content mode.

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace mugzap {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> make(const Rect& frame = {}, Image image = {});
    explicit ImageView(const Rect& frame = {}, Image image = {});

    const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }

protected:
    void drawContent(BitmapContext& context) const override;

private:
    Image image_;
};

// Where an image of imageSize goes in bounds under the content mode.
Rect contentRect(ViewContentMode mode, Size imageSize, const Rect& bounds);

}  // namespace mugzap
