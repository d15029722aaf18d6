// mugzap-app: Mugzap on the desktop.
//
//     mugzap-app [PHOTO | URL ...]

#include <cstdio>
#include <exception>
#include <string_view>

#include "app/mugzap_application.h"
#include "platform/graphics/image_codec.h"
#include "platform/resources/fonts.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"

int main(int argc, char** argv) {
    // A photo named on the command line that cannot be read is said at once, before any window.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with('-') || argument.find("://") != std::string_view::npos) continue;
        if (auto error = mugzap::checkImageFile(argument)) {
            std::fprintf(stderr, "mugzap-app: %s\n", error->description.c_str());
            return 1;
        }
    }
    mugzap::MainQueue::shared();  // this thread is the main thread
    // Before GTK and pango read the font configuration.
    if (auto error = mugzap::registerBundledFonts()) mugzap::consoleLog("%s", error->description.c_str());
    try {
        return mugzap::MugzapApplication::create()->run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mugzap-app: %s\n", e.what());
        return 1;
    }
}
