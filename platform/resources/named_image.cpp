/*
 * Loads artwork by name. It prefers the @2x PNG, rewrapping its bitmap at scale 2 and upright,
 * then falls back to the plain PNG as read. When neither loads, it logs and returns an empty
 * image.
 */
#include "platform/resources/named_image.h"

#include "platform/runtime/console.h"
#include "platform/graphics/image_codec.h"
#include "platform/resources/resources.h"

namespace mugzap {

Image imageNamed(const std::string& name) {
    if (auto path = pathForResource(name + "@2x", "png"); !path.empty())
        if (auto image = readImageFile(path)) return Image(image.value().sharedBitmap(), 2, ImageOrientation::Up);
    if (auto path = pathForResource(name, "png"); !path.empty())
        if (auto image = readImageFile(path)) return image.value();
    MUGZAP_LOG("No artwork named %s", name.c_str());
    return {};
}

}  // namespace mugzap
