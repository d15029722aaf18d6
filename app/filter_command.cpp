/*
 * Runs the filter command. It takes "-o" out of the arguments and looks the first operand up in
 * the catalogue. It then checks that exactly one operand follows for each filter argument plus the
 * photo, and parses those operands into FilterValues. Next it reads the photo, and any second
 * photo, upright, applies the filter, and encodes the result as JPEG or PNG depending on the
 * output's extension. Usage mistakes return the usage exit status through usageError; read, encode
 * and write failures print a message and return 1.
 */
#include "app/filter_command.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/filter_catalogue.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

namespace {

namespace fs = std::filesystem;

constexpr float kJpegQuality = 0.8f;

// JPEG for .jpg and .jpeg, PNG (which keeps alpha) for anything else.
bool wantsJpeg(const fs::path& out) {
    std::string extension = out.extension().string();
    // Lowercased first, so "OUT.JPG" also counts as JPEG.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jpg" || extension == ".jpeg";
}

std::string argumentsOf(const FilterEntry& filter) {
    std::string text;
    // Each name gets a leading space, e.g. " SIZE SIGMA2", so the result can follow a filter name
    // directly in the help and usage text.
    for (const FilterArgument& a : filter.arguments) text += std::string(" ") + a.name;
    return text;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "mugzap: %s\n", message.c_str());
    return 1;
}

Result<Image> readUpright(const fs::path& path) {
    auto photo = readImageFile(path);
    if (!photo) return photo.error();
    // Rebuilds the image from the bitmap that uprightBitmap returns, with scale 1 and Up
    // orientation.
    return Image(uprightBitmap(photo.value()), 1, ImageOrientation::Up);
}

}  // namespace

void printFilterHelp() {
    std::puts("usage: mugzap filter NAME [ARGS] PHOTO [-o OUT]\n");
    std::puts("Runs one filter over the upright photo, at full size, and writes the result:");
    std::puts("as JPEG (quality 0.8) when OUT ends in .jpg or .jpeg, else as PNG. Default");
    std::puts("OUT: PHOTO's name with \"-NAME.png\", in the current folder.\n");
    std::puts("Filters:");
    for (const FilterEntry& filter : filterCatalogue()) {
        const std::string head = std::string(filter.name) + argumentsOf(filter);
        std::printf("  %-30s %s\n", head.c_str(), filter.summary);
    }
    std::puts("\nArguments: LEVELS, BLACK, MID, WHITE whole numbers from 0 to 255; SIZE an odd");
    std::puts("whole number from 1 to 99; SIGMA2 and bias's AMOUNT above 0; noise's AMOUNT");
    std::puts("from 0 up to (not including) 1; KERNEL rows separated by ';', an odd number of");
    std::puts("them, all of one odd length; OTHER a photo at least as large as PHOTO.");
}

int runFilterCommand(const std::vector<std::string_view>& args) {
    CommandLine line(args);
    const auto output = line.option("-o");
    // Must come after every option() call, since error() also runs operands(), which treats any
    // leftover dash argument as unknown.
    if (auto error = line.error()) return usageError(*error);
    const auto& operands = line.operands();
    if (operands.empty()) return usageError("filter needs a filter name; 'mugzap filter --help' lists them");
    const FilterEntry* filter = findFilter(operands[0]);
    if (!filter)
        return usageError("unknown filter " + std::string(operands[0]) + "; 'mugzap filter --help' lists them");
    // The filter name, one operand per argument, and the photo. For gaussian that is 1 + 2 + 1 =
    // 4.
    const std::size_t wanted = filter->arguments.size() + 2;
    if (operands.size() != wanted)
        return usageError(std::string("filter ") + filter->name + " takes" + argumentsOf(*filter) + " PHOTO");

    FilterValues values;
    const FilterArgument* otherArgument = nullptr;
    std::string otherPath;
    for (std::size_t i = 0; i < filter->arguments.size(); ++i) {
        const FilterArgument& argument = filter->arguments[i];
        if (argument.kind == ArgumentKind::Photo) {
            otherArgument = &argument;
            // i + 1 because operands[0] is the filter name. Only the path is kept here; the file
            // is read after the main photo.
            otherPath = std::string(operands[i + 1]);
        } else if (auto error = parseArgument(argument, operands[i + 1], values)) {
            return usageError(std::string(filter->name) + ": " + *error);
        }
    }
    const fs::path input(operands.back());
    // The default drops the folder: "pics/cat.jpg" with gaussian gives "cat-gaussian.png" in the
    // current folder.
    const fs::path out = output ? fs::path(*output) : fs::path(input.stem().string() + "-" + filter->name + ".png");

    auto photo = readUpright(input);
    if (!photo) return failure(photo.error().description);
    if (otherArgument) {
        auto other = readUpright(otherPath);
        if (!other) return failure(other.error().description);
        const Image& base = photo.value();
        values.other = other.value();
        // OTHER may be larger than PHOTO in either dimension but not smaller in either one.
        if (values.other.pixelWidth() < base.pixelWidth() || values.other.pixelHeight() < base.pixelHeight())
            return usageError(std::string(filter->name) + ": " + otherArgument->name + " (" +
                              std::to_string(values.other.pixelWidth()) + " x " +
                              std::to_string(values.other.pixelHeight()) + ") is smaller than PHOTO (" +
                              std::to_string(base.pixelWidth()) + " x " + std::to_string(base.pixelHeight()) + ")");
    }

    const Image result = filter->apply(photo.value(), values);
    auto encoded = wantsJpeg(out) ? jpegRepresentation(result, kJpegQuality) : pngRepresentation(result);
    if (!encoded) return failure(encoded.error().description);
    if (auto error = writeOutput(out, encoded.value())) return failure(error->description);
    // The size summary is printed only for a file, so that output to "-" contains nothing but the
    // encoded image.
    if (out.native() != kStandardOutput)
        std::printf("%s: %d x %d\n", out.c_str(), result.pixelWidth(), result.pixelHeight());
    return 0;
}

}  // namespace mugzap
