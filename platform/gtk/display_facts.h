#pragma once
// The display the application shows on: the first monitor's scale and its
// size in pixels; none without a display. And whether it can be touched.

#include <optional>

#include "platform/host/device_facts.h"

namespace mugzap {

std::optional<ScreenFacts> primaryScreenFacts();

// Whether the display's input is a pointer without a touch screen (a desktop's mouse or touchpad).
bool pointerOnlyDisplay();

}  // namespace mugzap
