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
    ModelMissing = 1,  // the landmark model file is not installed
    ModelCorrupt = 2,  // the landmark model could not be read
};

struct DetectedFace {
    Rect bounds;  // pixels, origin bottom-left, y upwards; hairline to chin
    std::optional<Point> leftEyePosition;
    std::optional<Point> rightEyePosition;
};

// Where the models come from and where their fast-loading copies are kept.
struct FaceModelLocations {
    // The 68-point landmark model; a ".bz2" beside it is read when it is absent.
    std::filesystem::path landmarkModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
    // Empty: no cache, the models are decoded from their shipped forms every time.
    std::filesystem::path cacheDirectory;
};

// The locations the application uses: the system model, cached under
// $XDG_CACHE_HOME/mugzap.
FaceModelLocations defaultFaceModelLocations();

class FaceDetector {
public:
    // Loads the models. Costly the first time (about half a second);
    // with a cache that is already written, a few dozen milliseconds.
    static Result<std::unique_ptr<FaceDetector>> load(const FaceModelLocations& locations);

    // The process-wide detector, loaded once from the default locations on first use.
    // A failure to load is kept and returned to every later caller.
    static Result<const FaceDetector*> shared();

    ~FaceDetector();
    FaceDetector(const FaceDetector&) = delete;
    FaceDetector& operator=(const FaceDetector&) = delete;

    // The faces of image's stored bitmap (its orientation is ignored: the
    // caller has already turned it upright), in no particular order. Faces
    // down to about 40 pixels across are found. threads is 1 or 2; the
    // result does not depend on it. Safe to call from several threads.
    std::vector<DetectedFace> facesInImage(const Image& image, int threads = 2) const;

private:
    struct Models;
    explicit FaceDetector(std::unique_ptr<const Models> models);
    std::unique_ptr<const Models> models_;
};

}  // namespace mugzap
