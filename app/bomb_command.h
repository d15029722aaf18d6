#pragma once
// The "bomb" and "detect" commands of the mugzap tool.

#include <string_view>
#include <vector>

namespace mugzap {

int runBombCommand(const std::vector<std::string_view>& args);
int runDetectCommand(const std::vector<std::string_view>& args);

}  // namespace mugzap
