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

#include "platform/bzip2_file.h"
#include "platform/face_bounds.h"
#include "platform/face_detection.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/xdg_dirs.h"

namespace mugzap {

namespace {

using GrayImage = dlib::array2d<unsigned char>;
using HogDetector = dlib::frontal_face_detector;
using RegressionTree = dlib::impl::regression_tree;

// The 68-point layout's eyes: the picture's left eye, then its right eye.
constexpr unsigned long kLeftEyeFirstPart = 36;
// Parts 36 to 41 are the picture's left eye and 42 to 47 its right eye.
constexpr unsigned long kRightEyeFirstPart = 42;
constexpr unsigned long kPartsPerEye = 6;

// Pyramid levels of the doubled image scanned by the first thread; the
// second scans the rest, which costs about as much.
constexpr unsigned long kFineLevels = 2;

// Bumped whenever a cached form changes layout.
constexpr std::uint32_t kCacheFormat = 1;
// Packs the dlib version into one number (major 1, minor 2, patch 3 would give 10203); both caches
// carry it, so a different dlib rebuilds them.
constexpr std::uint32_t kDlibVersion = DLIB_MAJOR_VERSION * 10000u + DLIB_MINOR_VERSION * 100u + DLIB_PATCH_VERSION;
// Marks the start of a landmark cache file; decodeLandmarkCache rejects files without it.
constexpr char kLandmarkCacheMagic[8] = {'M', 'Z', 'L', 'M', 'A', 'R', 'K', 'S'};

Error modelError(FaceDetectionErrorCode code, std::string description) {
    return Error{kFaceDetectionErrorDomain, static_cast<int>(code), std::move(description)};
}

// ---------------------------------------------------------------------------
// The landmark cascade: dlib's shape predictor with its fields in the open, so
// that it can be filled from the fast cache. Prediction follows dlib's own
// steps with dlib's own helpers and keeps the points in floating point.

struct LandmarkCascade {
    // The mean shape in box-normalised coordinates, an x and a y per part, so the part count is
    // half its size.
    dlib::matrix<float, 0, 1> initialShape;
    // One forest of regression trees per cascade level; anchorIndices and deltas hold the same
    // level's pixel sampling pattern and must have as many levels.
    std::vector<std::vector<RegressionTree>> forests;
    std::vector<std::vector<unsigned long>> anchorIndices;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;

    // Starts from the mean shape and, level by level, samples pixels at anchor-relative offsets
    // around the current shape inside the box, adds every tree's output to the shape, and finally
    // maps the normalised points into image coordinates through the box.
    std::vector<dlib::dpoint> predict(const GrayImage& image, const dlib::rectangle& box) const {
        dlib::matrix<float, 0, 1> shape = initialShape;
        std::vector<float> pixels;
        for (std::size_t level = 0; level < forests.size(); ++level) {
            dlib::impl::extract_feature_pixel_values(image, box, shape, initialShape, anchorIndices[level],
                                                     deltas[level], pixels);
            unsigned long leaf = 0;
            for (const RegressionTree& tree : forests[level]) shape += tree(pixels, leaf);
        }
        const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
        std::vector<dlib::dpoint> parts(static_cast<std::size_t>(shape.size() / 2));
        // location reads the i-th (x, y) pair from the flat shape vector.
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = toImage(dlib::impl::location(shape, static_cast<unsigned long>(i)));
        return parts;
    }
};

// Reads the fields in the order dlib's shape predictor writes them.
LandmarkCascade deserializeLandmarkModel(std::istream& in) {
    LandmarkCascade model;
    int version = 0;
    dlib::deserialize(version, in);
    // Only layout version 1 is understood; anything else counts as a corrupt model.
    if (version != 1) throw dlib::serialization_error("unknown landmark model version");
    dlib::deserialize(model.initialShape, in);
    dlib::deserialize(model.forests, in);
    dlib::deserialize(model.anchorIndices, in);
    dlib::deserialize(model.deltas, in);
    // predict indexes all three per-level lists by the same level, so their counts must agree.
    if (model.anchorIndices.size() != model.forests.size() || model.deltas.size() != model.forests.size())
        throw dlib::serialization_error("inconsistent landmark model");
    return model;
}

// Prefers the plain file and otherwise decompresses path plus ".bz2" into memory. Neither file
// present gives ModelMissing; a failed decompression or a parse error gives ModelCorrupt.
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
    } catch (const dlib::serialization_error& e) {
        return modelError(FaceDetectionErrorCode::ModelCorrupt,
                          "Cannot read the face landmark model " + path.string() + ": " + e.what());
    }
}

// ---------------------------------------------------------------------------
// The landmark cache: the cascade's numbers as they lie in memory, preceded by
// a stamp of the model file it was made from.

struct SourceStamp {
    // Size, modification time in nanoseconds and dlib version of the shipped model; the cache is
    // used only when all three match.
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint32_t dlibVersion = 0;
};

SourceStamp stampOf(const std::filesystem::path& path) {
    struct stat info {};
    // Stats the same file decodeLandmarkModel would read: the plain model, or the compressed one
    // when the plain one is absent.
    if (::stat(path.c_str(), &info) != 0) {
        std::filesystem::path compressed = path;
        compressed += ".bz2";
        ::stat(compressed.c_str(), &info);
    }
    // Seconds and nanoseconds are folded into one number so any change of the modification time
    // shows.
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            kDlibVersion};
}

// Appends values' bytes as they lie in memory, so a cache can only be read back where byte order
// and float layout are the same.
class ByteWriter {
public:
    template <typename T>
    void put(const T& value) { put(&value, 1); }
    template <typename T>
    void put(const T* values, std::size_t count) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
        bytes_.insert(bytes_.end(), bytes, bytes + count * sizeof(T));
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads back what ByteWriter wrote; every read is checked against the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
    template <typename T>
    T get() {
        T value{};
        get(&value, 1);
        return value;
    }
    template <typename T>
    void get(T* values, std::size_t count) {
        const std::size_t length = count * sizeof(T);
        // Compares against the bytes remaining instead of adding to offset_, so a huge count
        // cannot wrap around; offset_ never passes the end.
        if (length > bytes_.size() - offset_) throw dlib::serialization_error("truncated cache");
        if (length) std::memcpy(values, bytes_.data() + offset_, length);
        offset_ += length;
    }
    // Bounds a count read from the file before it is used to size a vector.
    std::uint32_t getCount(std::uint32_t limit) {
        const auto count = get<std::uint32_t>();
        if (count > limit) throw dlib::serialization_error("implausible count in cache");
        return count;
    }
    bool atEnd() const { return offset_ == bytes_.size(); }

private:
    std::span<const std::byte> bytes_;
    std::size_t offset_ = 0;
};

void writeFloats(ByteWriter& out, const dlib::matrix<float, 0, 1>& values) {
    // A count prefix, then the floats straight from the column vector's storage.
    out.put(static_cast<std::uint32_t>(values.size()));
    if (values.size()) out.put(&values(0), static_cast<std::size_t>(values.size()));
}

void readFloats(ByteReader& in, dlib::matrix<float, 0, 1>& values, std::uint32_t expected) {
    const std::uint32_t count = in.getCount(expected);
    // Each leaf must have exactly as many values as the mean shape has coordinates.
    if (count != expected) throw dlib::serialization_error("wrong vector size in cache");
    values.set_size(count);
    if (count) in.get(&values(0), count);
}

// Layout: magic, format number, source stamp, mean shape, level count, then per level the feature
// count, its anchors as 32-bit values, its delta pairs, the tree count and, per tree, its splits
// (two indices and a threshold) followed by its leaves.
std::vector<std::uint8_t> encodeLandmarkCache(const LandmarkCascade& model, const SourceStamp& stamp) {
    ByteWriter out;
    out.put(kLandmarkCacheMagic, sizeof kLandmarkCacheMagic);
    out.put(kCacheFormat);
    out.put(stamp);
    writeFloats(out, model.initialShape);
    out.put(static_cast<std::uint32_t>(model.forests.size()));
    for (std::size_t level = 0; level < model.forests.size(); ++level) {
        // This one count covers both anchors and deltas; the decoder reads that many of each.
        out.put(static_cast<std::uint32_t>(model.anchorIndices[level].size()));
        for (unsigned long anchor : model.anchorIndices[level]) out.put(static_cast<std::uint32_t>(anchor));
        for (const auto& delta : model.deltas[level]) out.put(std::array<float, 2>{delta.x(), delta.y()});
        out.put(static_cast<std::uint32_t>(model.forests[level].size()));
        for (const RegressionTree& tree : model.forests[level]) {
            out.put(static_cast<std::uint32_t>(tree.splits.size()));
            for (const auto& split : tree.splits) {
                out.put(std::array<std::uint32_t, 2>{static_cast<std::uint32_t>(split.idx1),
                                                     static_cast<std::uint32_t>(split.idx2)});
                out.put(split.thresh);
            }
            out.put(static_cast<std::uint32_t>(tree.leaf_values.size()));
            for (const auto& leaf : tree.leaf_values) writeFloats(out, leaf);
        }
    }
    return out.bytes();
}

// Rejects a wrong magic, format or stamp and any inconsistent content by throwing
// serialization_error, which loadLandmarkModel treats as a reason to rebuild.
LandmarkCascade decodeLandmarkCache(std::span<const std::byte> bytes, const SourceStamp& stamp) {
    ByteReader in(bytes);
    char magic[sizeof kLandmarkCacheMagic];
    in.get(magic, sizeof magic);
    if (std::memcmp(magic, kLandmarkCacheMagic, sizeof magic) != 0 || in.get<std::uint32_t>() != kCacheFormat)
        throw dlib::serialization_error("not a landmark cache");
    const auto cached = in.get<SourceStamp>();
    if (cached.size != stamp.size || cached.modified != stamp.modified || cached.dlibVersion != stamp.dlibVersion)
        throw dlib::serialization_error("stale landmark cache");

    // A count above 2^24 is treated as damage.
    constexpr std::uint32_t kLimit = 1u << 24;
    LandmarkCascade model;
    const std::uint32_t coordinates = in.getCount(kLimit);
    model.initialShape.set_size(coordinates);
    if (coordinates) in.get(&model.initialShape(0), coordinates);
    // The number of parts; anchors must name one of them.
    const unsigned long parts = coordinates / 2;
    const std::uint32_t levels = in.getCount(kLimit);
    model.forests.resize(levels);
    model.anchorIndices.resize(levels);
    model.deltas.resize(levels);
    for (std::uint32_t level = 0; level < levels; ++level) {
        const std::uint32_t features = in.getCount(kLimit);
        auto& anchors = model.anchorIndices[level];
        anchors.resize(features);
        for (auto& anchor : anchors) {
            anchor = in.get<std::uint32_t>();
            // Each anchor must name an existing part, since sampling places pixels relative to
            // that part of the shape.
            if (anchor >= parts) throw dlib::serialization_error("bad anchor in cache");
        }
        model.deltas[level].resize(features);
        for (auto& delta : model.deltas[level]) {
            const auto xy = in.get<std::array<float, 2>>();
            delta = dlib::vector<float, 2>(xy[0], xy[1]);
        }
        model.forests[level].resize(in.getCount(kLimit));
        for (RegressionTree& tree : model.forests[level]) {
            tree.splits.resize(in.getCount(kLimit));
            for (auto& split : tree.splits) {
                const auto indices = in.get<std::array<std::uint32_t, 2>>();
                // Split indices choose two of this level's sampled pixels, so they must be below
                // its feature count.
                if (indices[0] >= features || indices[1] >= features)
                    throw dlib::serialization_error("bad split in cache");
                split.idx1 = indices[0];
                split.idx2 = indices[1];
                split.thresh = in.get<float>();
            }
            tree.leaf_values.resize(in.getCount(kLimit));
            // A complete binary tree with n splits has n + 1 leaves; trees of any other shape are
            // refused.
            if (tree.leaf_values.size() != tree.splits.size() + 1)
                throw dlib::serialization_error("bad tree in cache");
            // Each leaf is a whole-shape update, one value per coordinate.
            for (auto& leaf : tree.leaf_values) readFloats(in, leaf, coordinates);
        }
    }
    // Extra bytes mean the file is not what the encoder wrote.
    if (!in.atEnd()) throw dlib::serialization_error("trailing bytes in cache");
    return model;
}

// An empty cache directory turns the cache off. A missing or unreadable mapping, or a cache that
// fails to decode, falls back to the shipped model, after which the cache is written again.
Result<LandmarkCascade> loadLandmarkModel(const FaceModelLocations& locations) {
    const SourceStamp stamp = stampOf(locations.landmarkModel);
    const std::filesystem::path cachePath = locations.cacheDirectory / "face-landmarks-68.bin";
    if (!locations.cacheDirectory.empty()) {
        if (auto mapped = MappedFile::open(cachePath)) {
            try {
                // Decoding copies everything out of the mapping, so the model outlives the mapped
                // file.
                return decodeLandmarkCache(mapped.value().bytes(), stamp);
            } catch (const dlib::serialization_error&) {
                // Stale or damaged: decode the shipped model and write the cache again.
            }
        }
    }
    auto model = decodeLandmarkModel(locations.landmarkModel);
    if (model && !locations.cacheDirectory.empty()) {
        std::error_code ignored;
        // Errors are ignored; a failed directory creation only makes the write below fail.
        std::filesystem::create_directories(locations.cacheDirectory, ignored);
        // A cache that cannot be written only costs the next start-up time.
        (void)writeFileAtomically(cachePath, encodeLandmarkCache(model.value(), stamp));
    }
    return model;
}

// ---------------------------------------------------------------------------
// The HOG detector, cached in dlib's own serialised form (small and quick to
// read; what is slow is unpacking the copy compiled into dlib).

HogDetector loadHogDetector(const std::filesystem::path& cacheDirectory) {
    // The format and dlib version sit in the file name instead of inside the file, so a change of
    // either makes the old file unused.
    const std::string versionTag = std::to_string(kCacheFormat) + "-" + std::to_string(kDlibVersion);
    const std::filesystem::path cachePath = cacheDirectory / ("frontal-face-detector-" + versionTag + ".dat");
    HogDetector detector;
    if (!cacheDirectory.empty()) {
        try {
            std::ifstream in(cachePath, std::ios::binary);
            // A missing file skips to the rebuild; a damaged one throws and is caught below.
            if (in) {
                dlib::deserialize(detector, in);
                return detector;
            }
        } catch (const dlib::serialization_error&) {
            // Damaged: rebuild below.
        }
    }
    // Unpacks the detector compiled into dlib, the slow step the cache avoids.
    detector = dlib::get_frontal_face_detector();
    if (!cacheDirectory.empty()) {
        std::ostringstream out;
        dlib::serialize(detector, out);
        const std::string bytes = out.str();
        std::error_code ignored;
        std::filesystem::create_directories(cacheDirectory, ignored);
        (void)writeFileAtomically(cachePath, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    return detector;
}

// The same detector limited to the first levels of the image pyramid.
HogDetector withPyramidLevels(const HogDetector& detector, unsigned long levels) {
    // Takes over the scanner's configuration, caps its pyramid levels and keeps every
    // sub-detector's weights and the overlap tester.
    HogDetector::image_scanner_type scanner;
    scanner.copy_configuration(detector.get_scanner());
    scanner.set_max_pyramid_levels(levels);
    std::vector<HogDetector::feature_vector_type> weights;
    for (unsigned long i = 0; i < detector.num_detectors(); ++i) weights.push_back(detector.get_w(i));
    return HogDetector(scanner, detector.get_overlap_tester(), weights);
}

GrayImage grayImageOf(const Bitmap& bitmap) {
    // array2d takes rows first, then columns.
    GrayImage gray(bitmap.height(), bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint32_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const Rgba p = Bitmap::unpackPixel(row[x]);
            // assign_pixel turns the RGB value into grey; alpha is ignored.
            dlib::assign_pixel(gray[y][x], dlib::rgb_pixel(p.r, p.g, p.b));
        }
    }
    return gray;
}

FaceLandmarks faceLandmarksOf(const dlib::rectangle& box, const std::vector<dlib::dpoint>& parts) {
    // An eye's centre is the mean of its six landmark points.
    auto eyeCentre = [&](unsigned long first) {
        dlib::dpoint sum(0, 0);
        for (unsigned long i = first; i < first + kPartsPerEye; ++i) sum += parts[i];
        sum /= static_cast<double>(kPartsPerEye);
        // Landmarks name pixels; +0.5 takes them to the pixel's centre.
        return Point{static_cast<float>(sum.x() + 0.5), static_cast<float>(sum.y() + 0.5)};
    };
    // The box goes over as left, top, width and height in the picture's pixels.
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
    HogDetector fineLevels;     // the doubled picture's largest levels: the smallest faces
    HogDetector coarseLevels;   // every level, run on the doubled picture taken down kFineLevels steps
    LandmarkCascade landmarks;

    // The boxes of a whole pyramid scan of the doubled picture, in the
    // doubled picture's pixels, before overlapping boxes are merged.
    // dlib's detectors keep scratch state while scanning, so each scan uses its own copy.
    std::vector<dlib::rect_detection> scanDoubled(const GrayImage& doubled, int threads) const {
        // The fine detector scans the doubled picture's first kFineLevels levels; the coarse one
        // runs every level on the picture already taken down that many steps, with the same 5/6
        // pyramid the detector uses, so together they cover the full pyramid.
        std::vector<dlib::rect_detection> fine, coarse;
        HogDetector fineDetector = fineLevels;
        HogDetector coarseDetector = coarseLevels;
        auto scanCoarse = [&] {
            dlib::pyramid_down<6> down;
            GrayImage level, next;
            // Works on its own copy, since the fine scan reads doubled at the same time.
            dlib::assign_image(level, doubled);
            for (unsigned long i = 0; i < kFineLevels; ++i) {
                down(level, next);
                dlib::swap(level, next);
            }
            coarseDetector(level, coarse);
            // rect_up maps boxes from the reduced picture back into the doubled picture's pixels.
            for (auto& detection : coarse) detection.rect = down.rect_up(detection.rect, kFineLevels);
        };
        if (threads > 1) {
            auto other = std::async(std::launch::async, scanCoarse);
            fineDetector(doubled, fine);
            // Waits for the coarse scan before its results are read.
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
        // Highest confidence first, so each group keeps its strongest box: a box is dropped when
        // it overlaps one already kept.
        std::sort(detections.begin(), detections.end(),
                  [](const auto& a, const auto& b) { return a.detection_confidence > b.detection_confidence; });
        // Uses the detector's own overlap rule, so the merge matches what one full scan would
        // keep.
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
    // Only the cache folder is filled in; the landmark model path keeps its default.
    locations.cacheDirectory = cacheDirectory();
    return locations;
}

FaceDetector::FaceDetector(std::unique_ptr<const Models> models) : models_(std::move(models)) {}
FaceDetector::~FaceDetector() = default;

Result<std::unique_ptr<FaceDetector>> FaceDetector::load(const FaceModelLocations& locations) {
    // The two models load side by side: each takes a core when decoded from its shipped form.
    auto hog = std::async(std::launch::async, [&] { return loadHogDetector(locations.cacheDirectory); });
    auto landmarks = loadLandmarkModel(locations);
    // Waits for the detector even when the landmark model failed, so the task that reads locations
    // finishes before this returns.
    HogDetector detector = hog.get();
    if (!landmarks) return landmarks.error();
    // The fine detector is a capped copy; the coarse one takes the original with every level.
    auto models = std::make_unique<Models>(Models{
        .fineLevels = withPyramidLevels(detector, kFineLevels),
        .coarseLevels = std::move(detector),
        .landmarks = std::move(landmarks).value(),
    });
    return std::unique_ptr<FaceDetector>(new FaceDetector(std::move(models)));
}

// Loads once per process; a failure is kept too, so later calls return the same error without
// trying again.
Result<const FaceDetector*> FaceDetector::shared() {
    static std::once_flag once;
    static std::optional<Result<std::unique_ptr<FaceDetector>>> instance;
    std::call_once(once, [] { instance.emplace(load(defaultFaceModelLocations())); });
    if (!instance->ok()) return instance->error();
    return static_cast<const FaceDetector*>(instance->value().get());
}

std::vector<DetectedFace> FaceDetector::facesInImage(const Image& image, int threads) const {
    // A null or empty image has no faces.
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    const GrayImage gray = grayImageOf(image.bitmap());
    // Doubling the picture lets the detector's 80-pixel window find faces of 40.
    const dlib::pyramid_down<2> half;
    GrayImage doubled;
    // Using pyramid_down<2> as the pyramid doubles the picture's width and height.
    dlib::pyramid_up(gray, doubled, half);
    const auto boxes = models_->mergeOverlaps(models_->scanDoubled(doubled, threads));

    std::vector<DetectedFace> faces;
    faces.reserve(boxes.size());
    for (const dlib::rectangle& doubledBox : boxes) {
        // rect_down halves the box back into the grey picture's pixels, where the landmarks are
        // predicted.
        const dlib::rectangle box = half.rect_down(doubledBox);
        const FaceLandmarks face = faceLandmarksOf(box, models_->landmarks.predict(gray, box));
        faces.push_back(detectedFaceFromLandmarks(face, image.bitmap().height()));
    }
    return faces;
}

}  // namespace mugzap
