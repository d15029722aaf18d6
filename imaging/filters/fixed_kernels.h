#pragma once
// The fixed kernels: blurs, sharpening, emboss and a diagonal motion blur.

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

Image imageByApplyingGaussianBlur3x3(const Image& image);
Image imageByApplyingGaussianBlur5x5(const Image& image);
Image imageByApplyingBoxBlur3x3(const Image& image);
Image imageByApplyingSharpen3x3(const Image& image);
Image imageByApplyingEmboss3x3(const Image& image);
Image imageByApplyingDiagonalMotionBlur5x5(const Image& image);

}  // namespace mugzap::imaging::filters
