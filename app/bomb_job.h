#pragma once
// One photo through the face editor without a screen, as the command line
// runs it: fitted as the home screen fits photos, faces found and bombed,
// and the final picture rendered.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "editor/face_geometry.h"
#include "platform/runtime/error.h"
#include "platform/faces/face_detection.h"

namespace mugzap {

class HeadlessHost;
class UserDefaults;
class UsageAnalytics;
class ZiraDorevViewController;

struct BombJobOptions {
    int rebombs = 0;     // further bombings after the first
    bool render = true;  // whether to render the final picture
    int detectorThreads = 2;
    bool blend = false;  // copies matched to the faces they cover
};

struct FoundFace {
    int index = 0;
    Rect rect;                               // canvas points, origin top-left
    int angleTag = 0;                        // milliradians
    std::optional<Point> leftEye, rightEye;  // canvas points, origin top-left
};

struct BombJobResult {
    enum class Outcome { Bombed, NotEnoughFaces } outcome = Outcome::Bombed;
    Size canvasSize;
    std::vector<FoundFace> faces;
    std::vector<Rect> copyFrames;    // the pasted copies, in canvas points
    std::vector<std::uint8_t> jpeg;  // the final render, when asked for
};

// The process's detector, or why there is none.
Result<const FaceDetector*> sharedFaceDetector();

class BombJob {
public:
    BombJob(HeadlessHost& host, UserDefaults& defaults, UsageAnalytics& analytics);
    // Waits for the editor's worker to end, so that no thread of the job outlives it.
    ~BombJob();
    BombJob(const BombJob&) = delete;
    BombJob& operator=(const BombJob&) = delete;

    // Starts the editor on the photo; finished() turns true once it has bombed or given up.
    // The photo is read while the face models load. Failures come back as the error.
    std::optional<Error> start(const std::filesystem::path& photo, const BombJobOptions& options);
    bool finished() const;
    // Once finished: makes the further bombings, renders, and reports.
    BombJobResult finish();

private:
    HeadlessHost& host_;
    UserDefaults& defaults_;
    UsageAnalytics& analytics_;
    BombJobOptions options_;
    std::shared_ptr<ZiraDorevViewController> editor_;
    std::shared_ptr<std::vector<DetectedFace>> detected_;
    // Joined, not detached: the command exits right after its last job, and must not tear
    // down the libraries a worker is still ending in (their thread-local data included).
    std::thread worker_;
};

}  // namespace mugzap
