#pragma once
// What every artwork program of the build shares: its one argument, the
// output folder, with the bundled fonts registered; and writing a drawn
// surface as PNG.

#include <cairo.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/resources/fonts.h"

namespace mugzap::artwork {

// The output folder; none (said on standard error) for a wrong call or fonts that cannot be registered.
inline std::optional<std::string> outputFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return std::nullopt;
    }
    if (auto error = registerBundledFonts()) {
        std::fprintf(stderr, "%s\n", error->description.c_str());
        return std::nullopt;
    }
    return std::string(argv[1]);
}

// False (said on standard error) when the file cannot be written.
inline bool writePng(cairo_surface_t* surface, const std::string& file) {
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace mugzap::artwork
