/*
 * Builds a copy of an image's pixels turned the way its orientation says it is shown, then draws
 * that copy into a context whose y axis points down. uprightBitmap hands back the image's shared
 * bitmap for a null or Up image. Otherwise it allocates a new bitmap, swapping width and height
 * when the orientation is transposed, and moves each stored pixel to the position that destination
 * computes. No pixel is resampled.
 */
#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

std::shared_ptr<const Bitmap> uprightBitmap(const Image& image) {
    const ImageOrientation o = image.orientation();
    if (image.isNull() || o == ImageOrientation::Up) return image.sharedBitmap();
    const Bitmap& src = image.bitmap();
    const int w = src.width(), h = src.height();
    // Transposed orientations show a w x h image as h x w.
    auto out = isTransposed(o) ? std::make_shared<Bitmap>(h, w, src.alphaInfo())
                               : std::make_shared<Bitmap>(w, h, src.alphaInfo());
    // Where the stored pixel (i, j) is shown.
    auto destination = [o, w, h](int i, int j) -> std::pair<int, int> {
        switch (o) {
            case ImageOrientation::Down: return {w - 1 - i, h - 1 - j};
            // Example with w = 4, h = 3: stored (0, 0) lands at (0, 3) in the 3 x 4 output.
            case ImageOrientation::Left: return {j, w - 1 - i};
            case ImageOrientation::Right: return {h - 1 - j, i};
            case ImageOrientation::UpMirrored: return {w - 1 - i, j};
            case ImageOrientation::DownMirrored: return {i, h - 1 - j};
            case ImageOrientation::LeftMirrored: return {j, i};
            case ImageOrientation::RightMirrored: return {h - 1 - j, w - 1 - i};
            default: return {i, j};
        }
    };
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* row = src.row(j);
        for (int i = 0; i < w; ++i) {
            auto [x, y] = destination(i, j);
            out->row(y)[x] = row[i];
        }
    }
    return out;
}

void drawImageUpright(BitmapContext& context, const Image& image, const Rect& rect) {
    if (image.isNull()) return;
    context.saveGState();
    // Together with the flip, y maps to minY + maxY - y, so the rect's top and bottom swap; for a
    // rect spanning y 10 to 30, y = 10 goes to 30.
    context.translateCTM(0, rect.minY() + rect.maxY());
    context.scaleCTM(1, -1);
    context.drawImage(rect, *uprightBitmap(image));
    // Restoring the state undoes the flip for later drawing on the same context.
    context.restoreGState();
}

}  // namespace mugzap
