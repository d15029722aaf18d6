// Face detection over dlib: its HOG frontal-face detector finds the boxes and
// its 68-point landmark cascade places the eyes.
//
// Both models are slow to decode from their shipped forms (the detector is a
// compressed text inside dlib, the landmark model a 100 MB file of portably
// encoded floats), so after the first load they are kept in the user's cache
// folder in forms that load in milliseconds.

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>
#include <dlib/revision.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "platform/storage/bzip2_file.h"
#include "platform/faces/face_bounds.h"
#include "platform/faces/face_detection.h"
#include "platform/faces/face_model_cache.h"
#include "platform/storage/files.h"
#include "platform/storage/mapped_file.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

using namespace face_models;

// The 68-point layout's eyes: the picture's left eye, then its right eye.
constexpr unsigned long kLeftEyeFirstPart = 36;
constexpr unsigned long kRightEyeFirstPart = 42;
constexpr unsigned long kPartsPerEye = 6;

// Pyramid levels of the doubled image scanned by the first thread; the
// second scans the rest, which costs about as much.
constexpr unsigned long kFineLevels = 2;

// Part of the detector cache's name; its layout has a format number of its own inside.
constexpr std::uint32_t kDetectorCacheName = 1;
constexpr std::uint32_t kDlibVersion = DLIB_MAJOR_VERSION * 10000u + DLIB_MINOR_VERSION * 100u + DLIB_PATCH_VERSION;

Error modelError(FaceDetectionErrorCode code, std::string description) {
    return Error{kFaceDetectionErrorDomain, static_cast<int>(code), std::move(description)};
}

// Reads the fields in the order dlib's shape predictor writes them.
LandmarkCascade deserializeLandmarkModel(std::istream& in) {
    LandmarkCascade model;
    int version = 0;
    dlib::deserialize(version, in);
    if (version != 1) throw dlib::serialization_error("unknown landmark model version");
    dlib::deserialize(model.initialShape, in);
    dlib::deserialize(model.forests, in);
    dlib::deserialize(model.anchorIndices, in);
    dlib::deserialize(model.deltas, in);
    if (model.anchorIndices.size() != model.forests.size() || model.deltas.size() != model.forests.size())
        throw dlib::serialization_error("inconsistent landmark model");
    // The eyes are read from the 68-point layout's parts.
    if (model.initialShape.size() != static_cast<long>(kLandmarkCoordinates))
        throw dlib::serialization_error("not a 68-point landmark model");
    return model;
}

Result<LandmarkCascade> decodeLandmarkModel(const std::filesystem::path& path) {
    try {
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            if (!in) return modelError(FaceDetectionErrorCode::ModelMissing, "Cannot open " + path.string());
            return deserializeLandmarkModel(in);
        }
        std::filesystem::path compressed = path;
        compressed += ".bz2";
        if (!std::filesystem::exists(compressed))
            return modelError(FaceDetectionErrorCode::ModelMissing,
                              "The face landmark model is not installed: " + path.string());
        auto text = readBzip2File(compressed);
        if (!text) return modelError(FaceDetectionErrorCode::ModelCorrupt, text.error().description);
        std::istringstream in(std::move(text).value());
        return deserializeLandmarkModel(in);
    } catch (const std::exception& e) {
        // dlib's own errors, and the allocations a damaged size asks for.
        return modelError(FaceDetectionErrorCode::ModelCorrupt,
                          "Cannot read the face landmark model " + path.string() + ": " + e.what());
    }
}

// ---------------------------------------------------------------------------
// The landmark cache: the cascade's numbers as they lie in memory, preceded by
// a stamp of the model file it was made from.

SourceStamp stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::filesystem::path compressed = path;
        compressed += ".bz2";
        ::stat(compressed.c_str(), &info);
    }
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, kDlibVersion};
}

Result<LandmarkCascade> loadLandmarkModel(const FaceModelLocations& locations) {
    const SourceStamp stamp = stampOf(locations.landmarkModel);
    const std::filesystem::path cachePath = locations.cacheDirectory / "face-landmarks-68.bin";
    if (!locations.cacheDirectory.empty()) {
        if (auto mapped = MappedFile::open(cachePath)) {
            if (auto cached = decodeLandmarkCache(mapped.value().bytes(), stamp)) return std::move(*cached);
            // Stale or damaged: gone, so that it is not read again if the model cannot be decoded.
            std::error_code ignored;
            std::filesystem::remove(cachePath, ignored);
        }
    }
    auto model = decodeLandmarkModel(locations.landmarkModel);
    if (model && !locations.cacheDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(locations.cacheDirectory, ignored);
        // A cache that cannot be written only costs the next start-up time.
        (void)writeFileAtomically(cachePath, encodeLandmarkCache(model.value(), stamp));
    }
    return model;
}

// ---------------------------------------------------------------------------
// The HOG detector, cached in dlib's own serialised form behind a checked
// header (small and quick to read; what is slow is unpacking the copy
// compiled into dlib).

HogDetector loadHogDetector(const std::filesystem::path& cacheDirectory) {
    const std::string versionTag = std::to_string(kDetectorCacheName) + "-" + std::to_string(kDlibVersion);
    const std::filesystem::path cachePath = cacheDirectory / ("frontal-face-detector-" + versionTag + ".dat");
    if (!cacheDirectory.empty()) {
        if (auto mapped = MappedFile::open(cachePath)) {
            if (auto cached = decodeDetectorCache(mapped.value().bytes())) return std::move(*cached);
            std::error_code ignored;
            std::filesystem::remove(cachePath, ignored);
        }
    }
    HogDetector detector = dlib::get_frontal_face_detector();
    if (!cacheDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(cacheDirectory, ignored);
        (void)writeFileAtomically(cachePath, encodeDetectorCache(detector));
    }
    return detector;
}

// The same detector limited to the first levels of the image pyramid.
HogDetector withPyramidLevels(const HogDetector& detector, unsigned long levels) {
    HogDetector::image_scanner_type scanner;
    scanner.copy_configuration(detector.get_scanner());
    scanner.set_max_pyramid_levels(levels);
    std::vector<HogDetector::feature_vector_type> weights;
    for (unsigned long i = 0; i < detector.num_detectors(); ++i) weights.push_back(detector.get_w(i));
    return HogDetector(scanner, detector.get_overlap_tester(), weights);
}

GrayImage grayImageOf(const Bitmap& bitmap) {
    GrayImage gray(bitmap.height(), bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint32_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const Rgba p = Bitmap::unpackPixel(row[x]);
            dlib::assign_pixel(gray[y][x], dlib::rgb_pixel(p.r, p.g, p.b));
        }
    }
    return gray;
}

FaceLandmarks faceLandmarksOf(const dlib::rectangle& box, const std::vector<dlib::dpoint>& parts) {
    auto eyeCentre = [&](unsigned long first) {
        dlib::dpoint sum(0, 0);
        for (unsigned long i = first; i < first + kPartsPerEye; ++i) sum += parts[i];
        sum /= static_cast<double>(kPartsPerEye);
        // Landmarks name pixels; +0.5 takes them to the pixel's centre.
        return Point{static_cast<float>(sum.x() + 0.5), static_cast<float>(sum.y() + 0.5)};
    };
    return FaceLandmarks{
        .box = {static_cast<float>(box.left()), static_cast<float>(box.top()), static_cast<float>(box.width()),
                static_cast<float>(box.height())},
        .leftEye = eyeCentre(kLeftEyeFirstPart),
        .rightEye = eyeCentre(kRightEyeFirstPart),
    };
}

}  // namespace

// ---------------------------------------------------------------------------

struct FaceDetector::Models {
    HogDetector fineLevels;    // the doubled picture's largest levels: the smallest faces
    HogDetector coarseLevels;  // every level, run on the doubled picture taken down kFineLevels steps
    LandmarkCascade landmarks;

    // The boxes of a whole pyramid scan of the doubled picture, in the
    // doubled picture's pixels, before overlapping boxes are merged.
    // dlib's detectors keep scratch state while scanning, so each scan uses its own copy.
    std::vector<dlib::rect_detection> scanDoubled(const GrayImage& doubled, int threads) const {
        std::vector<dlib::rect_detection> fine, coarse;
        HogDetector fineDetector = fineLevels;
        HogDetector coarseDetector = coarseLevels;
        auto scanCoarse = [&] {
            dlib::pyramid_down<6> down;
            GrayImage level, next;
            dlib::assign_image(level, doubled);
            for (unsigned long i = 0; i < kFineLevels; ++i) {
                down(level, next);
                dlib::swap(level, next);
            }
            coarseDetector(level, coarse);
            for (auto& detection : coarse) detection.rect = down.rect_up(detection.rect, kFineLevels);
        };
        if (threads > 1) {
            auto other = std::async(std::launch::async, scanCoarse);
            fineDetector(doubled, fine);
            other.get();
        } else {
            fineDetector(doubled, fine);
            scanCoarse();
        }
        fine.insert(fine.end(), coarse.begin(), coarse.end());
        return fine;
    }

    // Keeps the strongest of every group of overlapping boxes, as one scan would.
    std::vector<dlib::rectangle> mergeOverlaps(std::vector<dlib::rect_detection> detections) const {
        std::sort(detections.begin(), detections.end(),
                  [](const auto& a, const auto& b) { return a.detection_confidence > b.detection_confidence; });
        const dlib::test_box_overlap overlaps = fineLevels.get_overlap_tester();
        std::vector<dlib::rectangle> kept;
        for (const auto& detection : detections) {
            const bool covered = std::any_of(kept.begin(), kept.end(),
                                             [&](const dlib::rectangle& k) { return overlaps(k, detection.rect); });
            if (!covered) kept.push_back(detection.rect);
        }
        return kept;
    }
};

FaceModelLocations defaultFaceModelLocations() {
    FaceModelLocations locations;
    locations.cacheDirectory = cacheDirectory();
    return locations;
}

FaceDetector::FaceDetector(std::unique_ptr<const Models> models) : models_(std::move(models)) {}
FaceDetector::~FaceDetector() = default;

Result<std::unique_ptr<FaceDetector>> FaceDetector::load(const FaceModelLocations& locations) {
    // The two models load side by side: each takes a core when decoded from its shipped form.
    auto hog = std::async(std::launch::async, [&] { return loadHogDetector(locations.cacheDirectory); });
    auto landmarks = loadLandmarkModel(locations);
    HogDetector detector = hog.get();
    if (!landmarks) return landmarks.error();
    auto models = std::make_unique<Models>(Models{
        .fineLevels = withPyramidLevels(detector, kFineLevels),
        .coarseLevels = std::move(detector),
        .landmarks = std::move(landmarks).value(),
    });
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
    const GrayImage gray = grayImageOf(image.bitmap());
    // Doubling the picture lets the detector's 80-pixel window find faces of 40.
    const dlib::pyramid_down<2> half;
    GrayImage doubled;
    dlib::pyramid_up(gray, doubled, half);
    const auto boxes = models_->mergeOverlaps(models_->scanDoubled(doubled, threads));

    std::vector<DetectedFace> faces;
    faces.reserve(boxes.size());
    for (const dlib::rectangle& doubledBox : boxes) {
        const dlib::rectangle box = half.rect_down(doubledBox);
        const FaceLandmarks face = faceLandmarksOf(box, models_->landmarks.predict(gray, box));
        faces.push_back(detectedFaceFromLandmarks(face, image.bitmap().height()));
    }
    return faces;
}

}  // namespace mugzap
