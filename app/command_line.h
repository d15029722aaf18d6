#pragma once
// A small parser for the mugzap tool's arguments: options with values, and operands.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

class CommandLine {
public:
    explicit CommandLine(std::vector<std::string_view> args) : args_(std::move(args)) {}

    // The value after the option, removed from the arguments; nothing when absent.
    std::optional<std::string_view> option(std::string_view name);
    std::optional<int> intOption(std::string_view name);
    // Whether the option without a value is present; removed from the arguments.
    bool flag(std::string_view name);
    // The arguments left once the options were taken; an unknown option is an error.
    const std::vector<std::string_view>& operands();
    std::optional<std::string> error();

private:
    std::vector<std::string_view> args_;
    std::optional<std::string> error_;
};

// Prints the message and where to find the usage to standard error; returns the bad-usage exit status.
int usageError(std::string_view message);

// The output name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";

// Writes a command's output: to standard output for "-", else as platform/files writes files.
std::optional<Error> writeOutput(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

inline constexpr int kUsageExitStatus = 64;

}  // namespace mugzap
