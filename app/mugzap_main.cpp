// The mugzap command.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/photo_fit.h"
#include "platform/files.h"

namespace {

constexpr const char* kUsage =
    "usage: mugzap fit PHOTO [-o OUT.jpg]\n"
    "\n"
    "  fit   Turn the photo upright and fit it into 1024 x 1024, as the editor\n"
    "        receives it, and write it as JPEG (quality 0.8). The output is\n"
    "        written whole or not at all. Default OUT: PHOTO's name with\n"
    "        \"-fitted.jpg\" in place of its extension, in the current folder.\n"
    "\n"
    "Exit status: 0 on success, 1 on unreadable input or a failed write, 64 on bad usage.\n";

constexpr float kJpegQuality = 0.8f;

int usageError(const char* message) {
    std::fprintf(stderr, "mugzap: %s\n\n%s", message, kUsage);
    return 64;
}

int fit(const std::vector<std::string_view>& args) {
    std::string input, output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (++i == args.size()) return usageError("-o needs a file name");
            output = args[i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return usageError(("unknown option " + std::string(args[i])).c_str());
        } else if (input.empty()) {
            input = args[i];
        } else {
            return usageError("fit takes one photo");
        }
    }
    if (input.empty()) return usageError("fit needs a photo");
    if (output.empty()) output = std::filesystem::path(input).stem().string() + "-fitted.jpg";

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
    if (auto error = mugzap::writeFileAtomically(output, jpeg.value())) {
        std::fprintf(stderr, "mugzap: %s\n", error->description.c_str());
        return 1;
    }
    const mugzap::Size size = photo.value().size();
    std::printf("%s: %d x %d\n", output.c_str(), static_cast<int>(size.width), static_cast<int>(size.height));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string_view command = args[0];
    args.erase(args.begin());
    if (command == "fit") return fit(args);
    return usageError(("unknown command " + std::string(command)).c_str());
}
