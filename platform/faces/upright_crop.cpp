/*
 * Maps between a turned square crop and the picture it comes from. toPicture rotates and scales a
 * continuous crop point about the crop's middle into the picture. sample builds that same mapping
 * as a warpAffine matrix over pixel indices, using side / size as picture pixels per crop pixel
 * and angle as the crop's x direction, so sampled pixels and mapped-back points agree.
 */
#include "platform/faces/upright_crop.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace mugzap::face_models {

Point UprightCrop::toPicture(Point inCrop) const {
    const float scale = side / static_cast<float>(size);
    const float half = static_cast<float>(size) / 2;
    const float u = (inCrop.x - half) * scale, v = (inCrop.y - half) * scale;
    const float c = std::cos(angle), s = std::sin(angle);
    return {centre.x + c * u - s * v, centre.y + s * u + c * v};
}

cv::Mat UprightCrop::sample(const cv::Mat& picture) const {
    // warpAffine maps the crop's pixel indices to the picture's; indices sit half a pixel before centres.
    const double scale = side / static_cast<double>(size);
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    // d recentres a pixel index on the crop's middle: with size 4, index 0 becomes -1.5 and index
    // 3 becomes 1.5.
    const double d = 0.5 - static_cast<double>(size) / 2;
    const cv::Matx23d toPictureIndices(c, -s, centre.x - 0.5 + c * d - s * d,  //
                                       s, c, centre.y - 0.5 + s * d + c * d);
    cv::Mat crop;
    cv::warpAffine(picture, crop, toPictureIndices, cv::Size(size, size), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    return crop;
}

}  // namespace mugzap::face_models
