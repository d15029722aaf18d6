// Face detection over OpenCV's DNN module with two small networks: YuNet
// finds the faces and a first guess at their eyes; BlazeFace, run on each face
// turned upright by that guess, places the eyes again, closely enough to give
// the head's tilt (YuNet's own eyes turn too little with a tilted head).

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <numbers>

#include "platform/faces/blazeface_decoder.h"
#include "platform/faces/face_bounds.h"
#include "platform/faces/face_detection.h"
#include "platform/faces/upright_crop.h"
#include "platform/faces/yunet_decoder.h"
#include "platform/resources/resources.h"
#include "platform/runtime/lease_pool.h"

namespace mugzap {

namespace {

using namespace face_models;

// Scores and overlaps chosen by measuring recall and false faces on labelled photos.
constexpr float kMinFaceScore = 0.6f;
constexpr float kMaxOverlap = 0.3f;
constexpr float kMinEyeScore = 0.5f;
constexpr float kSureFaceScore = 0.8f;
constexpr float kConfirmingEyeScore = 0.75f;
// Faces scored below kSureFaceScore are looked at again upright: YuNet's score
// there must reach kUnsureUprightScore (true faces measured 0.81 and more, a
// false one 0.67), or kDoubtfulUprightScore for those scored below the face
// score, down to kDoubtfulFaceScore (YuNet scores heads tilted by 20° and more low).
constexpr float kDoubtfulFaceScore = 0.4f;
constexpr float kUnsureUprightScore = 0.75f;
constexpr float kDoubtfulUprightScore = 0.85f;
constexpr float kRecheckCropScale = 2.0f;
constexpr int kRecheckCropSize = 128;
constexpr float kRecheckMaxOffCentre = 0.2f;
// Faces larger than YuNet was trained on are found on a copy brought down to this size.
constexpr int kOverviewSide = 320;
// YuNet's boxes run from the forehead to the chin; brought to the brows-to-chin
// box the bounds are grown from (measured: 2.86 against 2.53 eye distances high).
constexpr float kBrowsToChinScale = 0.885f;
// The upright crop's side, as a multiple of the face box's larger side.
constexpr float kCropScale = 1.5f;
// A face that BlazeFace's first look finds turned by less than this from the
// crop is upright enough there. Sparing it a second look saves about a tenth
// on a crowd and moved the median tilt error on labelled photos by under 0.2°
// (at 5°, one face of a turned photo came out 5° off).
constexpr float kSettledTurn = 3 * std::numbers::pi_v<float> / 180;

Error modelError(FaceDetectionErrorCode code, std::string description) {
    return Error{kFaceDetectionErrorDomain, static_cast<int>(code), std::move(description)};
}

Result<cv::dnn::Net> readNetwork(const std::filesystem::path& path, std::size_t expectedOutputs) {
    std::error_code ignored;
    if (path.empty() || !std::filesystem::is_regular_file(path, ignored))
        return modelError(FaceDetectionErrorCode::ModelMissing, "The face model is not installed: " + path.string());
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(path.string());
        if (net.empty() || net.getUnconnectedOutLayersNames().size() != expectedOutputs)
            return modelError(FaceDetectionErrorCode::ModelCorrupt, "Not the expected face model: " + path.string());
        return net;
    } catch (const cv::Exception& e) {
        return modelError(FaceDetectionErrorCode::ModelCorrupt,
                          "Cannot read the face model " + path.string() + ": " + e.what());
    }
}

// The picture's words seen as OpenCV's 4-channel BGRA (cairo's ARGB32, little-endian).
cv::Mat bgraView(const Bitmap& bitmap) {
    return cv::Mat(bitmap.height(), bitmap.width(), CV_8UC4,
                   const_cast<std::uint32_t*>(bitmap.words().data()));  // read only
}

// YuNet's input: BGR planes of floats 0–255, padded with black to multiples of 32.
cv::Mat yunetInput(const cv::Mat& bgra) {
    auto padded = [](int n) { return (n + kYunetAlignment - 1) / kYunetAlignment * kYunetAlignment; };
    const int shape[] = {1, 3, padded(bgra.rows), padded(bgra.cols)};
    cv::Mat blob(4, shape, CV_32F, cv::Scalar(0));
    for (int y = 0; y < bgra.rows; ++y) {
        const cv::Vec4b* row = bgra.ptr<cv::Vec4b>(y);
        for (int channel = 0; channel < 3; ++channel) {
            float* out = blob.ptr<float>(0, channel, y);
            for (int x = 0; x < bgra.cols; ++x) out[x] = row[x][channel];
        }
    }
    return blob;
}

// BlazeFace's input: one RGB image, rows of interleaved floats in [−1, 1].
cv::Mat blazeFaceInput(const cv::Mat& bgraCrop) {
    const int shape[] = {1, bgraCrop.rows, bgraCrop.cols, 3};
    cv::Mat blob(4, shape, CV_32F);
    float* out = blob.ptr<float>();
    for (int y = 0; y < bgraCrop.rows; ++y) {
        const cv::Vec4b* row = bgraCrop.ptr<cv::Vec4b>(y);
        for (int x = 0; x < bgraCrop.cols; ++x)
            for (int channel : {2, 1, 0}) *out++ = static_cast<float>(row[x][channel]) / 127.5f - 1;
    }
    return blob;
}

float angleOf(const std::array<Point, 2>& eyes) { return std::atan2(eyes[1].y - eyes[0].y, eyes[1].x - eyes[0].x); }

}  // namespace

// ---------------------------------------------------------------------------

namespace {

// One copy of the two networks. Running a network changes its buffers, so a
// copy serves one thread at a time.
struct Networks {
    cv::dnn::Net faceFinder;
    cv::dnn::Net eyeFinder;

    // YuNet's candidates of at least minScore in picture pixels, from the picture scaled by scale.
    std::vector<FaceCandidate> findFaces(const cv::Mat& bgra, float scale, float minScore) {
        cv::Mat input = bgra;
        if (scale != 1) cv::resize(bgra, input, cv::Size(), scale, scale, cv::INTER_AREA);
        cv::Mat blob = yunetInput(input);
        const int width = blob.size[3], height = blob.size[2];
        // The network keeps its own copy of its input: ours goes before the network's working memory is taken.
        faceFinder.setInput(blob);
        blob.release();
        std::vector<cv::Mat> outputs;
        faceFinder.forward(outputs, yunetOutputNames());
        auto faces = decodeYunet(outputs, width, height, minScore);
        for (FaceCandidate& face : faces) {
            face.box = {face.box.origin.x / scale, face.box.origin.y / scale, face.box.width() / scale,
                        face.box.height() / scale};
            for (Point& eye : face.eyes) eye = {eye.x / scale, eye.y / scale};
        }
        return faces;
    }

    // BlazeFace's view of the face turned upright by the eyes' angle: its eyes
    // in the picture and its score, or nothing when it sees no face there.
    std::optional<FaceCandidate> uprightView(const cv::Mat& bgra, const Rect& box, float angle) {
        const UprightCrop crop{
            .centre = {box.midX(), box.midY()},
            .side = kCropScale * std::max(box.width(), box.height()),
            .angle = angle,
            .size = kBlazeFaceInputSize,
        };
        eyeFinder.setInput(blazeFaceInput(crop.sample(bgra)));
        std::vector<cv::Mat> outputs;
        eyeFinder.forward(outputs, eyeFinder.getUnconnectedOutLayersNames());
        auto found = strongestBlazeFace(outputs, kMinEyeScore);
        if (found) found->eyes = {crop.toPicture(found->eyes[0]), crop.toPicture(found->eyes[1])};
        return found;
    }

    // BlazeFace's eyes and score for the face: a second look, turned by the first
    // look's angle, leaves less of the turn for it to measure, when the first
    // found a turn worth it.
    std::optional<FaceCandidate> eyesOf(const cv::Mat& bgra, const FaceCandidate& face) {
        auto first = uprightView(bgra, face.box, angleOf(face.eyes));
        if (!first) return first;
        const float turnLeft = std::remainder(angleOf(first->eyes) - angleOf(face.eyes), 2 * std::numbers::pi_v<float>);
        if (std::abs(turnLeft) < kSettledTurn) return first;
        if (auto second = uprightView(bgra, face.box, angleOf(first->eyes))) first = second;
        return first;
    }

    // Whether YuNet, shown the face's box turned upright by angle, finds a face of
    // at least minScore near the middle.
    bool faceUpright(const cv::Mat& bgra, const FaceCandidate& face, float angle, float minScore) {
        const UprightCrop crop{
            .centre = {face.box.midX(), face.box.midY()},
            .side = kRecheckCropScale * std::max(face.box.width(), face.box.height()),
            .angle = angle,
            .size = kRecheckCropSize,
        };
        const float middle = static_cast<float>(kRecheckCropSize) / 2;
        const float reach = kRecheckMaxOffCentre * static_cast<float>(kRecheckCropSize);
        const auto found = findFaces(crop.sample(bgra), 1, minScore);
        return std::any_of(found.begin(), found.end(), [&](const FaceCandidate& upright) {
            return std::hypot(upright.box.midX() - middle, upright.box.midY() - middle) <= reach;
        });
    }

    // The face with its eyes placed by BlazeFace, or nothing when it is not
    // taken for a face. A face YuNet is not sure of is looked at again turned
    // upright by BlazeFace's eyes (a tilted head lowers YuNet's score), and kept
    // when YuNet is then sure enough of it; BlazeFace must also agree on one
    // that YuNet scored above the doubtful range.
    std::optional<FaceCandidate> confirmed(const cv::Mat& bgra, const FaceCandidate& face) {
        const auto view = eyesOf(bgra, face);
        if (face.score >= kSureFaceScore) return view ? FaceCandidate{face.box, view->eyes, face.score} : face;
        if (!view) return std::nullopt;
        const bool doubtful = face.score < kMinFaceScore;
        if (!doubtful && view->score < kConfirmingEyeScore) return std::nullopt;
        if (!faceUpright(bgra, face, angleOf(view->eyes), doubtful ? kDoubtfulUprightScore : kUnsureUprightScore))
            return std::nullopt;
        return FaceCandidate{.box = face.box, .eyes = view->eyes, .score = face.score};
    }
};

}  // namespace

// Two copies of the networks, so that one photo's faces can be confirmed on
// both cores, or two photos be looked at side by side.
struct FaceDetector::Models {
    LeasePool<Networks, 2> copies;
};

FaceModelLocations defaultFaceModelLocations() {
    return {
        .faceFinder = pathForResource("models/yunet_s_640_640", "onnx"),
        .eyeFinder = pathForResource("models/face_detection_front_128x128_barracuda", "onnx"),
    };
}

FaceDetector::FaceDetector(std::unique_ptr<const Models> models) : models_(std::move(models)) {}
FaceDetector::~FaceDetector() = default;

Result<std::unique_ptr<FaceDetector>> FaceDetector::load(const FaceModelLocations& locations) {
    auto models = std::make_unique<Models>();
    for (Networks& copy : models->copies.items()) {
        auto faceFinder = readNetwork(locations.faceFinder, yunetOutputNames().size());
        if (!faceFinder) return faceFinder.error();
        auto eyeFinder = readNetwork(locations.eyeFinder, 4);
        if (!eyeFinder) return eyeFinder.error();
        copy.faceFinder = std::move(faceFinder).value();
        copy.eyeFinder = std::move(eyeFinder).value();
    }
    return std::unique_ptr<FaceDetector>(new FaceDetector(std::move(models)));
}

Result<const FaceDetector*> FaceDetector::shared() {
    static std::once_flag once;
    static std::optional<Result<std::unique_ptr<FaceDetector>>> instance;
    std::call_once(once, [] { instance.emplace(load(defaultFaceModelLocations())); });
    if (!instance->ok()) return instance->error();
    return static_cast<const FaceDetector*>(instance->value().get());
}

std::vector<DetectedFace> FaceDetector::facesInImage(const Image& image, int threads) const {
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    const Bitmap& bitmap = image.bitmap();
    const cv::Mat bgra = bgraView(bitmap);
    const auto mine = models_->copies.lease();
    std::vector<DetectedFace> faces;
    try {
        auto candidates = mine->findFaces(bgra, 1, kDoubtfulFaceScore);
        const int longer = std::max(bitmap.width(), bitmap.height());
        if (longer > 2 * kOverviewSide) {
            // Looked for here, not beside the full-size look: two of YuNet's buffers at once cost more memory than they save time.
            auto large =
                mine->findFaces(bgra, static_cast<float>(kOverviewSide) / static_cast<float>(longer), kMinFaceScore);
            candidates.insert(candidates.end(), large.begin(), large.end());
        }

        // Each face is confirmed on its own, so a helper thread with the other copy of
        // the networks, when nobody else is using it, takes the next face too.
        const auto kept = strongestOfOverlaps(std::move(candidates), kMaxOverlap);
        const auto helpers = threads > 1 && kept.size() > 1 ? models_->copies.leaseIfFree() : std::nullopt;
        std::vector<std::optional<FaceCandidate>> confirmed(kept.size());
        std::atomic<std::size_t> next = 0;
        auto confirm = [&](Networks& networks) {
            for (std::size_t i; (i = next++) < kept.size();) confirmed[i] = networks.confirmed(bgra, kept[i]);
        };
        if (helpers) {
            auto helped = std::async(std::launch::async, confirm, std::ref(**helpers));
            confirm(*mine);
            helped.get();
        } else {
            confirm(*mine);
        }

        for (const auto& face : confirmed) {
            if (!face) continue;
            const Rect& b = face->box;
            const float w = b.width() * kBrowsToChinScale, h = b.height() * kBrowsToChinScale;
            const Rect browsToChin{b.midX() - w / 2, b.maxY() - h, w, h};  // the chin stays
            faces.push_back(detectedFaceFromLandmarks({browsToChin, face->eyes[0], face->eyes[1]}, bitmap.height()));
        }
    } catch (const cv::Exception&) {
        // A picture the networks cannot take (far too large for memory, say) has no faces found.
        return {};
    }
    return faces;
}

}  // namespace mugzap
