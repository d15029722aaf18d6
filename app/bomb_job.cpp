/*
 * Runs one photo through the face editor without a screen. start loads the shared face detector on
 * another thread while the photo is read and fitted. It then builds the editor with services that
 * run its work on the job's single worker thread and keep the detector's full results in
 * detected_. The caller polls finished until the editor stops loading, then calls finish once.
 * finish collects the faces in top-left canvas coordinates, makes the further bombings and renders
 * the picture.
 */
#include "app/bomb_job.h"

#include <algorithm>
#include <future>

#include "analytics/usage_analytics.h"
#include "app/headless_host.h"
#include "app/photo_fit.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

// A plain function, so that it can be handed to std::async.
Result<const FaceDetector*> sharedFaceDetector() { return FaceDetector::shared(); }

BombJob::BombJob(HeadlessHost& host, UserDefaults& defaults, UsageAnalytics& analytics)
    : host_(host), defaults_(defaults), analytics_(analytics) {}

BombJob::~BombJob() {
    if (worker_.joinable()) worker_.join();
}

std::optional<Error> BombJob::start(const std::filesystem::path& photo, const BombJobOptions& options) {
    // The models load while the photo is read and fitted: both take a few milliseconds.
    auto loading = std::async(std::launch::async, sharedFaceDetector);
    auto fitted = readPhotoForEditing(photo);
    // An early return still waits for the models to load, because a std::async future blocks in
    // its destructor until its task ends.
    if (!fitted) return fitted.error();
    auto detector = loading.get();
    if (!detector) return detector.error();
    options_ = options;
    detected_ = std::make_shared<std::vector<DetectedFace>>();

    EditorServices services;
    services.context() = host_.screenContext(&defaults_, &analytics_);
    services.window = host_.window();
    services.blendCopies = options.blend;
    services.startWorker = [this](std::function<void()> work) {
        // Joins any earlier work first, so the job has at most one worker thread at a time.
        if (worker_.joinable()) worker_.join();
        worker_ = std::thread(std::move(work));
    };
    // Keep what the detector said, for reporting eyes; the editor keeps only rectangles and tags.
    services.detectFaces = [detector = detector.value(), threads = options.detectorThreads,
                            detected = detected_](const Image& image) {
        *detected = detector->facesInImage(image, threads);
        return *detected;
    };
    editor_ = ZiraDorevViewController::initWithImage(fitted.value(), std::move(services));
    editor_->viewDidLoad();
    return std::nullopt;
}

bool BombJob::finished() const { return editor_ && !editor_->isLoading(); }

BombJobResult BombJob::finish() {
    BombJobResult result;
    ZiraDorevViewController& editor = *editor_;
    result.canvasSize = editor.subviewsHolder().bounds().size;
    const float height = result.canvasSize.height;

    std::vector<editor::FaceFeature> features;
    for (const DetectedFace& f : *detected_) features.push_back({f.bounds, f.leftEyePosition, f.rightEyePosition});
    features = editor::sortedLeftToRight(std::move(features));
    auto toCanvas = [height](std::optional<Point> p) -> std::optional<Point> {
        if (!p) return std::nullopt;
        // Flips y to a top-left origin; for example, with a height of 800, an eye at y 300 becomes
        // 500.
        return Point{p->x, height - p->y};
    };
    // features[k] must exist for each editor face. The eyes are matched by assuming that the
    // editor numbers its faces in the same left-to-right order as the sorted detections.
    for (int i = 0; i < editor.totalNumberOfFaces(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        result.faces.push_back({i, editor.faces()[k].place->frame(), editor.faces()[k].angleTag,
                                toCanvas(features[k].leftEyePosition), toCanvas(features[k].rightEyePosition)});
    }
    // With too few faces, the faces are still reported, but no rebombing or render happens.
    if (editor.totalNumberOfFaces() < 2) {
        result.outcome = BombJobResult::Outcome::NotEnoughFaces;
        return result;
    }
    // Each extra tap bombs again; the copy frames below are read after the last one.
    for (int i = 0; i < options_.rebombs; ++i) editor.onSwitchBtnTap();
    for (const auto& copy : editor.pastedCopies()) result.copyFrames.push_back(copy->frame());
    if (options_.render) result.jpeg = editor.takeSnapShotJpeg();
    return result;
}

}  // namespace mugzap
