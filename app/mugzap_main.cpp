// The mugzap command.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/bomb_command.h"
#include "app/command_line.h"
#include "app/filter_command.h"
#include "app/photo_fit.h"
#include "app/usage.h"
#include "platform/storage/files.h"

namespace {

// The JPEG quality that fit hands to jpegRepresentation.
constexpr float kJpegQuality = 0.8f;

// Reads one photo as the editor would, then writes it as a JPEG to -o or to the photo's stem plus
// -fitted.jpg in the current directory. Example: fit shots/a.png writes a-fitted.jpg.
int fit(const std::vector<std::string_view>& args) {
    mugzap::CommandLine line(args);
    const auto output = line.option("-o");
    if (auto error = line.error()) return mugzap::usageError(*error);
    const auto& photos = line.operands();
    // Both zero photos and two or more photos are usage errors.
    if (photos.size() != 1) return mugzap::usageError("fit takes one photo");
    const std::string input(photos[0]);
    const std::string out =
        output ? std::string(*output) : std::filesystem::path(input).stem().string() + "-fitted.jpg";

    auto photo = mugzap::readPhotoForEditing(input);
    if (!photo) {
        std::fprintf(stderr, "mugzap: %s\n", photo.error().description.c_str());
        return 1;
    }
    auto jpeg = mugzap::jpegRepresentation(photo.value(), kJpegQuality);
    if (!jpeg) {
        std::fprintf(stderr, "mugzap: %s\n", jpeg.error().description.c_str());
        return 1;
    }
    if (auto error = mugzap::writeOutput(out, jpeg.value())) {
        std::fprintf(stderr, "mugzap: %s\n", error->description.c_str());
        return 1;
    }
    if (out == mugzap::kStandardOutput) return 0;  // the JPEG is the whole of standard output
    const mugzap::Size size = photo.value().size();
    // Reports the file written and the photo's size in whole pixels; the cast drops any fraction.
    std::printf("%s: %d x %d\n", out.c_str(), static_cast<int>(size.width), static_cast<int>(size.height));
    return 0;
}

int run(const std::vector<std::string_view>& arguments) {
    std::vector<std::string_view> args = arguments;
    if (args.empty()) return mugzap::usageError("no command given");
    const std::string_view command = args[0];
    // A help flag anywhere in the arguments wins over the command, except with filter, which
    // prints its own help. Example: mugzap bomb x.jpg -h prints the general usage.
    const bool help = std::ranges::any_of(args, [](std::string_view a) { return a == "--help" || a == "-h"; });
    if (help && command == "filter") {
        mugzap::printFilterHelp();
        return 0;
    }
    if (help || command == "help") {
        std::fputs(mugzap::kUsage, stdout);
        return 0;
    }
    // Drops the command name, so each subcommand sees only its own arguments.
    args.erase(args.begin());
    if (command == "bomb") return mugzap::runBombCommand(args);
    if (command == "detect") return mugzap::runDetectCommand(args);
    if (command == "fit") return fit(args);
    if (command == "filter") return mugzap::runFilterCommand(args);
    return mugzap::usageError("unknown command " + std::string(command));
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (mugzap fit x.jpg -o - | head -c1) is a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Skips argv[0], the program's own name. Any exception that escapes a command becomes a
        // message on standard error and exit status 1.
        return run(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mugzap: %s\n", e.what());
        return 1;
    }
}
