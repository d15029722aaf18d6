#pragma once
// Scaling an image to a size or into a box while applying its orientation,
// cropping, and square thumbnails. Results are new images at scale 1 with
// orientation up; an image without pixels gives an empty (null) result.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging {

// Numbered as views number their content modes.
enum class ContentMode : int {
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
};

// The stored bitmap's sub-rectangle (pixels, origin top-left), clipped to the
// bitmap and rounded out to whole pixels; the orientation is dropped.
Image croppedImage(const Image& image, const Rect& bounds);

// The image drawn upright into newSize, rounded out to whole pixels.
Image resizedImage(const Image& image, Size newSize, InterpolationQuality quality);

// Scaled to fit inside (or fill) bounds, keeping its proportions. Throws
// InvalidArgumentException("Unsupported content mode: %d") for any other mode.
Image resizedImageWithContentMode(const Image& image, ContentMode contentMode, Size bounds,
                                  InterpolationQuality quality);

// A square thumbnail: filled into thumbnailSize², centre-cropped, given a
// transparent border and rounded corners.
Image thumbnailImage(const Image& image, int thumbnailSize, unsigned borderSize, unsigned cornerRadius,
                     InterpolationQuality quality);

// The steps behind resizedImage, for callers with their own transform.
Image resizedImage(const Image& image, Size newSize, const AffineTransform& transform, bool drawTransposed,
                   InterpolationQuality quality);
// The transform that turns a bitmap drawn into newSize (transposed for the
// left and right orientations) upright in a y-up bitmap context.
AffineTransform transformForOrientation(ImageOrientation orientation, Size newSize);

}  // namespace mugzap::imaging
