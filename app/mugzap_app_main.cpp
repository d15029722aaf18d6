// mugzap-app: Mugzap on the desktop.
//
//     mugzap-app [PHOTO | URL ...]

#include "app/mugzap_application.h"
#include "platform/runtime/console.h"
#include "platform/resources/fonts.h"
#include "platform/runtime/main_queue.h"

int main(int argc, char** argv) {
    mugzap::MainQueue::shared();  // this thread is the main thread
    // Before GTK and pango read the font configuration.
    if (auto error = mugzap::registerBundledFonts()) mugzap::consoleLog("%s", error->description.c_str());
    return mugzap::MugzapApplication::create()->run(argc, argv);
}
