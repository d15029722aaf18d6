#pragma once
// A square crop of a picture around a face, turned so that the face stands
// upright in it, and the way back from the crop's pixels to the picture's.

#include <opencv2/core.hpp>

#include "platform/graphics/geometry.h"

namespace mugzap::face_models {

struct UprightCrop {
    Point centre;     // in the picture, continuous pixels, y downwards
    float side = 0;   // of the square, in picture pixels
    float angle = 0;  // radians; the crop's x axis points this way in the picture (y downwards)
    int size = 0;     // of the crop, in its own pixels

    // A point of the crop (continuous pixels) in the picture.
    Point toPicture(Point inCrop) const;
    // The crop's pixels from a picture of any type, edges repeated outwards.
    cv::Mat sample(const cv::Mat& picture) const;
};

}  // namespace mugzap::face_models
