#pragma once
// The application's artwork by name, from the bundled resources.

#include <string>

#include "platform/graphics/image.h"

namespace mugzap {

// name@2x.png at scale 2 when there is one, else name.png; a null image when neither is.
Image imageNamed(const std::string& name);

}  // namespace mugzap
