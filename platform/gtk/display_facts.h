#pragma once
// The display the application shows on: the first monitor's scale and its
// size in pixels; none without a display.

#include <optional>

#include "platform/host/device_facts.h"

namespace mugzap {

std::optional<ScreenFacts> primaryScreenFacts();

}  // namespace mugzap
