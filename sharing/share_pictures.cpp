/*
 * Produces the pictures the share screen sends out. watermarkRect scales the watermark to the
 * picture's full width and pins it to the bottom, watermarkImage redraws the picture with the
 * watermark over that strip, and instagramPicture fills a small picture up to 612 and cuts a
 * taller one to a square. The Instagram flow runs the square through the watermark afterwards.
 */
#include "sharing/share_pictures.h"

#include <cmath>

#include "imaging/resize.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

Rect watermarkRect(Size picture, Size watermark) {
    // A watermark with no width can't be scaled, so this gives a zero-height strip on the bottom
    // edge.
    if (watermark.width <= 0) return Rect(0, picture.height, picture.width, 0);
    // The height keeps the watermark's proportions at the picture's width. For example, a 1000 ×
    // 800 picture with a 500 × 100 watermark gives h = 200 and the rect (0, 600, 1000, 200).
    const float h = watermark.height * picture.width / watermark.width;
    return Rect(0, picture.height - h, picture.width, h);
}

Image watermarkImage(const Image& picture, const Image& watermark) {
    const Size size = picture.size();
    BitmapContext context = BitmapContext::imageContext(size);
    drawImageUpright(context, picture, Rect(0, 0, size.width, size.height));
    // An empty watermark image leaves only the redrawn picture.
    if (watermark) drawImageUpright(context, watermark, watermarkRect(size, watermark.size()));
    return context.makeImage();
}

Image instagramPicture(const Image& picture) {
    const Size original = picture.size();
    Image prepared = picture;
    if (original.width < kInstagramSide || original.height < kInstagramSide)
        prepared = imaging::resizedImageWithContentMode(picture, imaging::ContentMode::ScaleAspectFill,
                                                        {kInstagramSide, kInstagramSide}, InterpolationQuality::High);
    // Cut from the middle of the prepared picture (a scaled-up one is taller than it
    // was), on a whole row so the cut stays square.
    if (original.width < original.height)
        prepared = imaging::croppedImage(prepared, Rect(0, std::floor((prepared.size().height - kInstagramSide) / 2),
                                                        kInstagramSide, kInstagramSide));
    return prepared;
}

}  // namespace mugzap
