/*
 * Pulls options and flags out of an argument list one call at a time, and each call erases what it
 * took, so whatever is left afterwards is the operands. operands() and error() then report the
 * first leftover dash argument that is not a number as an unknown option. Callers must therefore
 * take every option and flag before calling operands() or error(). The file also holds the shared
 * usage-error printer and the output writer that sends "-" to standard output.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/storage/files.h"

namespace mugzap {

// Only the first occurrence is taken. With "-o a -o b" this returns "a" and leaves "-o b", which
// operands() then reports as an unknown option.
std::optional<std::string_view> CommandLine::option(std::string_view name) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] != name) continue;
        if (i + 1 == args_.size()) {
            error_ = std::string(name) + " needs a value";
            args_.erase(args_.begin() + static_cast<long>(i));
            return std::nullopt;
        }
        std::string_view value = args_[i + 1];
        args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
        return value;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::intOption(std::string_view name) {
    const auto text = option(name);
    if (!text) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Trailing text ("12x") and values outside int's range (from_chars reports out of range) are
    // both rejected; the option has already been erased either way.
    if (ec != std::errc() || end != text->data() + text->size()) {
        error_ = std::string(name) + " takes a whole number, not \"" + std::string(*text) + "\"";
        return std::nullopt;
    }
    return value;
}

bool CommandLine::flag(std::string_view name) {
    const auto found = std::find(args_.begin(), args_.end(), name);
    if (found == args_.end()) return false;
    args_.erase(found);
    return true;
}

namespace {

// "-0.5" is a negative number for a filter, not an option.
bool isNumber(std::string_view arg) {
    double value = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    return ec == std::errc() && end == arg.data() + arg.size();
}

}  // namespace

const std::vector<std::string_view>& CommandLine::operands() {
    for (std::string_view arg : args_)
        if (arg.size() > 1 && arg[0] == '-' && !isNumber(arg) && !error_) error_ = "unknown option " + std::string(arg);
    return args_;
}

std::optional<std::string> CommandLine::error() {
    operands();
    return error_;
}

int usageError(std::string_view message) {
    std::fprintf(stderr, "mugzap: %.*s\nTry 'mugzap --help'\n", static_cast<int>(message.size()), message.data());
    return kUsageExitStatus;
}

std::optional<Error> writeOutput(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path == kStandardOutput) return writeStandardOutput(bytes);
    return writeFileAtomically(path, bytes);
}

}  // namespace mugzap
