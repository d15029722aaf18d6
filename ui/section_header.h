#pragma once
// The header of a table section on the application's paper: white bold text
// with a black shadow, inset from the left.

#include <memory>
#include <string>

namespace mugzap {

class View;

std::shared_ptr<View> sectionHeader(const std::string& text);

}  // namespace mugzap
