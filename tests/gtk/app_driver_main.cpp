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
// --promotions interstitial|none: the home screen shows the maker's promotions (otherwise it leaves
// them out, so that each run starts alike), with a stand-in backend that offers an interstitial or none.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/mugzap_application.h"
#include "app/outside_services.h"
#include "platform/runtime/console.h"
#include "platform/resources/fonts.h"
#include "platform/runtime/main_queue.h"
#include "sdk/promotions/vlq_promotion_images.h"
#include "social/graph/kt_facebook.h"
#include "tests/gtk/script_driver.h"
#include "tests/sdk/velqor_backend.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/offline_stand_ins.h"
#include "tests/support/stand_in_server.h"

namespace {

// An interstitial for one of the shipped grid's apps, its pictures from the build's artwork and the sample.
nlohmann::json standInInterstitial() {
    using mugzap::vlqFileURL;
    const std::filesystem::path art = MUGZAP_PROMOTED_ART, assets = MUGZAP_ASSETS;
    nlohmann::json shots = nlohmann::json::array();
    for (const auto& file : {assets / "sample.jpg", art / "promoted-background.png"})
        shots.push_back({{"image_url", vlqFileURL(file)}, {"width", 320}, {"height", 480}});
    return {{"promotion_id", 31},
            {"itunes_id", 651409421},
            {"name", "Mug Tune"},
            {"url_scheme", "mugtune"},
            {"icon_url", vlqFileURL(art / "promoted-mugtune.png")},
            {"price", 2.99},
            {"rating", 4.5},
            {"description", "Sing along with your friends' faces: Mug Tune turns every photo into a music video."},
            {"screenshots", {{"portrait", shots}}}};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mugzap;
    double timeout = 120;
    std::string cameraSource, graphPhoto, promotions;
    bool standIns = false;
    std::vector<std::string> lines;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (arg == "--promotions" && i + 1 < argc) {
            promotions = argv[++i];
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
    // The maker's backend stays out of reach (start-up fails at once on loopback, as offline),
    // unless the promotions are shown: then a stand-in offers an interstitial and no fresh grid.
    // The offline build has a stand-in of its own.
    std::optional<test::VelqorBackend> backend;
    if (!promotions.empty()) {
        backend.emplace();
        if (promotions == "interstitial")
            backend->setReply("promotions/interstitial", {200, standInInterstitial().dump()});
        else backend->setReply("promotions/interstitial", {204, ""});
        backend->setReply("promotions/grid", {204, ""});
    }
    app->setShowsPromotions(!promotions.empty());
    if (backend) app->useMakerBackend(backend->baseURL());
    else if (outsideServices().makerBackend.empty())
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
