// mugzap-app-driver: the application as mugzap-app runs it, driven by a script
// of steps (see script_driver.h) instead of a user. For tests only.
//
//     mugzap-app-driver [--timeout SECONDS] [--camera SOURCE] [--stand-ins] [--script FILE] [STEP ...]
//
// --camera: a GStreamer source description that stands in for the camera, which then counts as present.
// --stand-ins: runs the outside services' stand-ins at the offline build's ports, for the
// driver built against them (mugzap-app-driver-offline).
// --graph-stand-in PHOTO: the Graph stand-in serves the social network (PHOTO as every full-size
// photo) and the user is signed in to it.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/mugzap_application.h"
#include "app/outside_services.h"
#include "platform/runtime/console.h"
#include "platform/resources/fonts.h"
#include "platform/runtime/main_queue.h"
#include "social/graph/kt_facebook.h"
#include "tests/gtk/script_driver.h"
#include "tests/support/offline_stand_ins.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/stand_in_server.h"

int main(int argc, char** argv) {
    using namespace mugzap;
    double timeout = 120;
    std::string cameraSource, graphPhoto;
    bool standIns = false;
    std::vector<std::string> lines;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (arg == "--camera" && i + 1 < argc) {
            cameraSource = argv[++i];
        } else if (arg == "--stand-ins") {
            standIns = true;
        } else if (arg == "--graph-stand-in" && i + 1 < argc) {
            graphPhoto = argv[++i];
        } else if (arg == "--script" && i + 1 < argc) {
            std::ifstream file(argv[++i]);
            if (!file) {
                std::fprintf(stderr, "mugzap-app-driver: cannot read %s\n", argv[i]);
                return 2;
            }
            for (std::string line; std::getline(file, line);) lines.push_back(line);
        } else {
            lines.push_back(arg);
        }
    }
    auto parsed = test::parseScript(lines);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "mugzap-app-driver: %s\n", error->c_str());
        return 2;
    }

    MainQueue::shared();  // this thread is the main thread
    if (auto error = registerBundledFonts()) consoleLog("%s", error->description.c_str());
    auto app = MugzapApplication::create();
    if (!cameraSource.empty())
        app->useCamera([] { return true; }, [cameraSource] { return makeCaptureSession(cameraSource); });
    // Without its stand-in the maker's backend stays out of reach: start-up fails at once on loopback.
    if (outsideServices().makerBackend.empty())
        app->useMakerBackend("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/rest/v1/");
    std::unique_ptr<test::OfflineStandIns> services;
    if (standIns) services = std::make_unique<test::OfflineStandIns>();
    std::unique_ptr<test::GraphStandIn> graph;
    if (!graphPhoto.empty()) {
        test::GraphStandIn::Options options;
        options.fullSizePhotoFile = graphPhoto;
        options.keepPosts = false;
        graph = std::make_unique<test::GraphStandIn>(options);
        app->useGraph(graph->baseURL());
    }
    test::ScriptDriver driver(*app, std::get<std::vector<test::ScriptStep>>(std::move(parsed)), timeout);
    driver.setStandIns(services.get());
    app->setLaunchedHandler([&driver, &graph, &app] {
        if (graph) {
            app->facebook()->setAccessToken(test::GraphStandIn::kFirstToken);
            app->facebook()->setAccessTokenExpiryDate(std::chrono::system_clock::now() + std::chrono::hours(1));
        }
        driver.start();
    });
    // The application sees no arguments of its own: the script opens what it opens.
    char* appArgs[] = {argv[0], nullptr};
    const int status = app->run(1, appArgs);
    return status != 0 ? status : driver.status();
}
