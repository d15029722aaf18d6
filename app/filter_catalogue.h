#pragma once
// The filters the "filter" command offers: names, arguments with their
// domains, and how each is applied.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/graphics.h"

namespace mugzap {

enum class ArgumentKind {
    Whole,   // an integer
    Real,    // a finite number
    Kernel,  // rows of numbers: "0 -1 0; -1 5 -1; 0 -1 0"
    Photo,   // another photo file
};

struct FilterArgument {
    const char* name;
    ArgumentKind kind;
    // Numbers: the domain [least, most], or [least, most) when mostExcluded.
    double least = -1e30;
    double most = 1e30;
    bool mostExcluded = false;
    bool odd = false;  // whole numbers only
    const char* domain = "a number";
};

struct FilterValues {
    std::vector<double> numbers;
    std::vector<std::vector<double>> kernel;
    Image other;
};

struct FilterEntry {
    const char* name;
    std::vector<FilterArgument> arguments;
    const char* summary;
    std::function<Image(const Image&, const FilterValues&)> apply;
};

const std::vector<FilterEntry>& filterCatalogue();
const FilterEntry* findFilter(std::string_view name);

// Reads one argument's text; the error message when it is not in the domain.
std::optional<std::string> parseArgument(const FilterArgument& argument, std::string_view text, FilterValues& values);

}  // namespace mugzap
