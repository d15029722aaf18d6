#pragma once
// One screenshot of an interstitial's app: where it is, how big it is, and
// the picture once the screen showing it has loaded it.

#include <memory>
#include <string>

#include "platform/graphics/geometry.h"

namespace mugzap {

class Image;

struct VLQPromotionScreenshot {
    std::string imageURL;
    Size size;
    // Filled by the screen that shows it; null until then.
    std::shared_ptr<const Image> image;
};

}  // namespace mugzap
