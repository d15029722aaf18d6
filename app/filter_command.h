#pragma once
// The "filter" command of the mugzap tool: one named image filter over a photo.

#include <string_view>
#include <vector>

namespace mugzap {

int runFilterCommand(const std::vector<std::string_view>& args);
// The filters and their arguments, for mugzap filter --help.
void printFilterHelp();

}  // namespace mugzap
