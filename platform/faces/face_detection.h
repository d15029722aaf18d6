#pragma once
// Finding the faces of an upright photo. Each face comes with its bounds and,
// when the landmarks were found, the centres of its eyes, all in the photo's
// pixel frame with the origin at the bottom-left and y upwards.
//
// The eyes are named by where they appear in the picture: the left eye is the
// one on the picture's left for an upright face (the person's own right eye),
// so that level eyes give atan2(ry - ly, rx - lx) == 0 and a face leaning
// counter-clockwise gives a positive angle.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/graphics/image.h"

namespace mugzap {

inline constexpr const char* kFaceDetectionErrorDomain = "com.mugzap.facedetection";

enum class FaceDetectionErrorCode : int {
    ModelMissing = 1,  // a model file is not installed
    ModelCorrupt = 2,  // a model file could not be read as the network it should be
};

struct DetectedFace {
    Rect bounds;  // pixels, origin bottom-left, y upwards; hairline to chin
    std::optional<Point> leftEyePosition;
    std::optional<Point> rightEyePosition;
};

// The two networks, as ONNX files: one finds the faces, the other places the
// eyes on each face turned upright.
struct FaceModelLocations {
    std::filesystem::path faceFinder;
    std::filesystem::path eyeFinder;
};

// The models bundled with the application.
FaceModelLocations defaultFaceModelLocations();

class FaceDetector {
public:
    // Loads the models, two copies of each: a few milliseconds.
    static Result<std::unique_ptr<FaceDetector>> load(const FaceModelLocations& locations);

    // The process-wide detector, loaded once from the default locations on first use.
    // A failure to load is kept and returned to every later caller.
    static Result<const FaceDetector*> shared();

    ~FaceDetector();
    FaceDetector(const FaceDetector&) = delete;
    FaceDetector& operator=(const FaceDetector&) = delete;

    // The faces of image's stored bitmap (its orientation is ignored: the
    // caller has already turned it upright), in no particular order. Faces
    // from about 20 pixels across up to the whole picture, leaning up to 30°
    // either way, are found. threads is 1 or 2; the result does not depend on
    // it. Safe to call from several threads: two run side by side, each on
    // its own copy of the networks, and two threads of one call share them.
    std::vector<DetectedFace> facesInImage(const Image& image, int threads = 2) const;

private:
    struct Models;
    explicit FaceDetector(std::unique_ptr<const Models> models);
    std::unique_ptr<const Models> models_;
};

}  // namespace mugzap
