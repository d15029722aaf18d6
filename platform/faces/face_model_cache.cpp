/*
 * Writes and reads back the cached forms of two face models, and runs the landmark cascade. The
 * cascade gets its own binary layout, stamped with the source's size, modification time and dlib
 * version; the HOG detector is dlib's own serialised bytes, wrapped in a header with their length
 * and an FNV-1a checksum. ByteWriter appends the raw bytes of values and ByteReader reads them
 * back in the same order. The reader and its checks throw CacheError on an overrun, an impossible
 * count or an out-of-range number, and each decoder turns any exception into no cache.
 */
#include "platform/faces/face_model_cache.h"

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace mugzap::face_models {

namespace {

// Bumped whenever a cached form changes layout.
constexpr std::uint32_t kLandmarkCacheFormat = 2;
constexpr char kLandmarkCacheMagic[8] = {'M', 'Z', 'L', 'M', 'A', 'R', 'K', 'S'};
constexpr std::uint32_t kDetectorCacheFormat = 1;
constexpr char kDetectorCacheMagic[8] = {'M', 'Z', 'H', 'O', 'G', 'D', 'E', 'T'};

// Carries nothing: it only unwinds a read to the decoders' catch-all, which returns no cache.
struct CacheError {};

class ByteWriter {
public:
    // Appends the value's bytes exactly as they sit in memory, in the machine's own byte order, so
    // a cache is read back correctly only where the types have the same layout.
    template <typename T>
    void put(const T& value) {
        put(&value, 1);
    }
    template <typename T>
    void put(const T* values, std::size_t count) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
        bytes_.insert(bytes_.end(), bytes, bytes + count * sizeof(T));
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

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
        // Compared as a division so that a huge count cannot overflow count * sizeof(T): with 10
        // bytes left, at most 2 floats can be read.
        if (count > remaining() / sizeof(T)) throw CacheError{};
        const std::size_t length = count * sizeof(T);
        // Zero-length reads skip memcpy, which must not be given a null pointer even for no bytes.
        if (length) std::memcpy(values, bytes_.data() + offset_, length);
        offset_ += length;
    }
    // A count of items each at least itemBytes long: no more than the bytes left can hold,
    // so that a damaged count cannot make us allocate for what is not there.
    std::uint32_t getCount(std::size_t itemBytes) {
        const auto count = get<std::uint32_t>();
        // The count's own 4 bytes are already consumed here, so the limit is what remains after
        // it: 100 bytes left and 8-byte items allow at most 12.
        if (count > remaining() / itemBytes) throw CacheError{};
        return count;
    }
    // Reads the magic and format number a cache file starts with; false when they are others.
    bool startsWith(const char (&magic)[8], std::uint32_t format) {
        char found[sizeof magic];
        get(found, sizeof found);
        // The format number is read only when the magic matches; on a mismatch the caller gives
        // up, so the unread bytes do not matter.
        return std::memcmp(found, magic, sizeof magic) == 0 && get<std::uint32_t>() == format;
    }
    std::size_t remaining() const { return bytes_.size() - offset_; }
    std::span<const std::byte> rest() const { return bytes_.subspan(offset_); }

private:
    std::span<const std::byte> bytes_;
    std::size_t offset_ = 0;
};

// Writes the count, then the floats; an empty vector writes only its count, since values(0) would
// not exist.
void writeFloats(ByteWriter& out, const dlib::matrix<float, 0, 1>& values) {
    out.put(static_cast<std::uint32_t>(values.size()));
    if (values.size()) out.put(&values(0), static_cast<std::size_t>(values.size()));
}

// The model's numbers are small: coordinates in the face box, offsets and pixel
// differences. Anything else would overflow when it becomes a pixel position.
constexpr float kLargestNumber = 1e6f;

float checked(float value) {
    // Written as a negated comparison because every comparison with NaN is false, so NaN is
    // rejected along with infinities.
    if (!(std::fabs(value) <= kLargestNumber)) throw CacheError{};  // NaN fails too
    return value;
}

void readFloats(ByteReader& in, dlib::matrix<float, 0, 1>& values, std::uint32_t expected) {
    // The stored count must equal the expected one exactly, so a vector of the wrong length is
    // rejected, never resized to fit.
    if (in.getCount(sizeof(float)) != expected) throw CacheError{};
    values.set_size(expected);
    in.get(&values(0), expected);
    for (long i = 0; i < values.size(); ++i) checked(values(i));
}

// The sizes the smallest encoded items take, for checking counts.
constexpr std::size_t kLeafBytes = 4 + kLandmarkCoordinates * sizeof(float);
// A split count and a leaf count, then one leaf of its own count and coordinates, as writeFloats
// lays it out.
constexpr std::size_t kTreeBytes = 4 + 4 + kLeafBytes;  // no split, one leaf
// Two feature indices and a threshold, 4 bytes each.
constexpr std::size_t kSplitBytes = 3 * 4;
// An anchor index and an x, y offset.
constexpr std::size_t kFeatureBytes = 4 + 2 * sizeof(float);
// A feature count and a tree count.
constexpr std::size_t kLevelBytes = 4 + 4;

// Reads in the order encodeLandmarkCache writes: initial shape, level count, then per level the
// feature count, anchors, offsets and trees, each tree being its splits and then its leaves.
// Anchors are checked against the landmark count and split indices against the level's feature
// count, so predict only looks up points and pixel values that exist.
LandmarkCascade readLandmarkCascade(ByteReader& in) {
    LandmarkCascade model;
    readFloats(in, model.initialShape, kLandmarkCoordinates);
    const std::uint32_t levels = in.getCount(kLevelBytes);
    model.forests.resize(levels);
    model.anchorIndices.resize(levels);
    model.deltas.resize(levels);
    for (std::uint32_t level = 0; level < levels; ++level) {
        const std::uint32_t features = in.getCount(kFeatureBytes);
        auto& anchors = model.anchorIndices[level];
        anchors.resize(features);
        for (auto& anchor : anchors) {
            anchor = in.get<std::uint32_t>();
            if (anchor >= kLandmarkPoints) throw CacheError{};
        }
        model.deltas[level].resize(features);
        for (auto& delta : model.deltas[level]) {
            const auto xy = in.get<std::array<float, 2>>();
            delta = dlib::vector<float, 2>(checked(xy[0]), checked(xy[1]));
        }
        model.forests[level].resize(in.getCount(kTreeBytes));
        for (RegressionTree& tree : model.forests[level]) {
            tree.splits.resize(in.getCount(kSplitBytes));
            for (auto& split : tree.splits) {
                const auto indices = in.get<std::array<std::uint32_t, 2>>();
                if (indices[0] >= features || indices[1] >= features) throw CacheError{};
                split.idx1 = indices[0];
                split.idx2 = indices[1];
                split.thresh = checked(in.get<float>());
            }
            // A tree of n splits is complete with n + 1 leaves, which its walk reaches by index.
            tree.leaf_values.resize(in.getCount(kLeafBytes));
            if (tree.leaf_values.size() != tree.splits.size() + 1) throw CacheError{};
            for (auto& leaf : tree.leaf_values) readFloats(in, leaf, kLandmarkCoordinates);
        }
    }
    // Trailing bytes mean a layout other than the one written, so the whole cache is refused.
    if (in.remaining() != 0) throw CacheError{};
    return model;
}

// FNV-1a: enough to tell a whole file from a damaged one.
std::uint64_t checksum(std::span<const std::byte> bytes) {
    // The standard 64-bit FNV offset basis and prime.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::byte b : bytes) hash = (hash ^ static_cast<std::uint8_t>(b)) * 0x100000001b3ull;
    return hash;
}

}  // namespace

// Starts from initialShape and, at each level, samples the pixels at the features' anchor points
// plus their offsets, measured from the shape as it currently stands; each tree in the level then
// adds its leaf's offsets to the shape. The shape is held as x, y pairs in box-relative
// coordinates, so the last step maps each pair into image pixels through the box's unnormalising
// transform.
std::vector<dlib::dpoint> LandmarkCascade::predict(const GrayImage& image, const dlib::rectangle& box) const {
    dlib::matrix<float, 0, 1> shape = initialShape;
    std::vector<float> pixels;
    for (std::size_t level = 0; level < forests.size(); ++level) {
        dlib::impl::extract_feature_pixel_values(image, box, shape, initialShape, anchorIndices[level], deltas[level],
                                                 pixels);
        unsigned long leaf = 0;
        for (const RegressionTree& tree : forests[level]) shape += tree(pixels, leaf);
    }
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(box);
    std::vector<dlib::dpoint> parts(static_cast<std::size_t>(shape.size() / 2));
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = toImage(dlib::impl::location(shape, static_cast<unsigned long>(i)));
    return parts;
}

std::vector<std::uint8_t> encodeLandmarkCache(const LandmarkCascade& model, const SourceStamp& stamp) {
    ByteWriter out;
    out.put(kLandmarkCacheMagic, sizeof kLandmarkCacheMagic);
    out.put(kLandmarkCacheFormat);
    // The source stamp comes straight after the header, so decoding refuses a cache built from
    // another source before it reads any of the model.
    out.put(stamp.size);
    out.put(stamp.modified);
    out.put(stamp.dlibVersion);
    writeFloats(out, model.initialShape);
    out.put(static_cast<std::uint32_t>(model.forests.size()));
    for (std::size_t level = 0; level < model.forests.size(); ++level) {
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
    // Moved out, so the writer's buffer is handed over, not copied.
    return std::move(out.bytes());
}

std::optional<LandmarkCascade> decodeLandmarkCache(std::span<const std::byte> bytes, const SourceStamp& stamp) {
    try {
        ByteReader in(bytes);
        if (!in.startsWith(kLandmarkCacheMagic, kLandmarkCacheFormat)) return std::nullopt;
        const auto size = in.get<std::uint64_t>();
        const auto modified = in.get<std::int64_t>();
        const auto dlibVersion = in.get<std::uint32_t>();
        // Any difference in size, time or dlib version means the cache describes another source
        // file.
        if (size != stamp.size || modified != stamp.modified || dlibVersion != stamp.dlibVersion) return std::nullopt;
        return readLandmarkCascade(in);
    } catch (...) {
        // Damaged counts, or no memory for plausible ones: no cache either way.
        return std::nullopt;
    }
}

// The header is written before the payload so the decoder can check length and checksum before any
// byte reaches dlib.
std::vector<std::uint8_t> encodeDetectorCache(const HogDetector& detector) {
    std::ostringstream serialised;
    dlib::serialize(detector, serialised);
    const std::string payload = serialised.str();
    const std::span<const std::byte> payloadBytes(reinterpret_cast<const std::byte*>(payload.data()), payload.size());
    ByteWriter out;
    out.put(kDetectorCacheMagic, sizeof kDetectorCacheMagic);
    out.put(kDetectorCacheFormat);
    out.put(static_cast<std::uint64_t>(payload.size()));
    out.put(checksum(payloadBytes));
    out.put(payload.data(), payload.size());
    return std::move(out.bytes());
}

std::optional<HogDetector> decodeDetectorCache(std::span<const std::byte> bytes) {
    try {
        ByteReader in(bytes);
        if (!in.startsWith(kDetectorCacheMagic, kDetectorCacheFormat)) return std::nullopt;
        const auto length = in.get<std::uint64_t>();
        const auto sum = in.get<std::uint64_t>();
        // dlib's reader trusts the sizes it reads: only bytes known to be whole reach it.
        if (length != in.remaining() || sum != checksum(in.rest())) return std::nullopt;
        std::istringstream payload(std::string(reinterpret_cast<const char*>(in.rest().data()), in.rest().size()));
        HogDetector detector;
        dlib::deserialize(detector, payload);
        // A detector that deserialises with no detectors inside would find nothing, so it counts
        // as no cache.
        if (detector.num_detectors() == 0) return std::nullopt;
        return detector;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace mugzap::face_models
