/*
 * Tests the binary caches for the landmark cascade and for dlib's HOG face detector. An encoding
 * must decode and re-encode to the same bytes. Any prefix, damaged count, out-of-range index,
 * extra trailing byte or wrong source stamp must be refused. The landmark tests work out where
 * each field lies in the encoding of a small cascade and overwrite 32-bit values there, so those
 * offsets must follow the encoder's field order. The detector tests cut the file and flip bits at
 * spread-out offsets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/faces/face_model_cache.h"

namespace mugzap {
namespace {

using namespace face_models;

// Decoding needs the same stamp that encoding used. Changing only modified makes it fail, as the
// last check below shows.
const SourceStamp kStamp{.size = 1234, .modified = 5678, .dlibVersion = 91};

// A small cascade of the real shape: 68 points, two levels of two trees.
LandmarkCascade smallCascade() {
    // Each level has one anchor index and one delta per feature (three in all). Each tree has one
    // split and two leaves, which is the smallest consistent shape.
    LandmarkCascade model;
    model.initialShape.set_size(kLandmarkCoordinates);
    for (long i = 0; i < model.initialShape.size(); ++i) model.initialShape(i) = static_cast<float>(i % 7) / 10;
    for (int level = 0; level < 2; ++level) {
        model.anchorIndices.push_back({3, 40, 67});
        model.deltas.push_back({{0.1f, 0.2f}, {-0.1f, 0.3f}, {0.0f, -0.2f}});
        std::vector<RegressionTree> trees(2);
        for (RegressionTree& tree : trees) {
            tree.splits.resize(1);
            // Both split indices are below the 3 features. Setting idx1 to 3 is the "split beyond
            // the features" case.
            tree.splits[0].idx1 = 0;
            tree.splits[0].idx2 = 2;
            tree.splits[0].thresh = 0.5f;
            tree.leaf_values.resize(2);
            // Each leaf holds one value per coordinate, as many as the initial shape.
            for (auto& leaf : tree.leaf_values) leaf = dlib::zeros_matrix<float>(kLandmarkCoordinates, 1);
        }
        model.forests.push_back(std::move(trees));
    }
    return model;
}

// Views the same bytes as std::byte, without copying, for the decoders.
std::span<const std::byte> asBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    // Writes in the machine's byte order, matching the memcpy reads of the encoding.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Where the fields lie in the encoding of smallCascade().
constexpr std::size_t kHeader = 8 + 4 + 8 + 8 + 4;
// The header is 32 bytes, and the coordinate count follows it, with 4 bytes per float coordinate
// after the count.
constexpr std::size_t kCoordinateCount = kHeader;
constexpr std::size_t kLevelCount = kCoordinateCount + 4 + kLandmarkCoordinates * 4;
constexpr std::size_t kFeatureCount = kLevelCount + 4;
constexpr std::size_t kFirstAnchor = kFeatureCount + 4;
// Three u32 anchor indices (12 bytes) and three pairs of floats (24 bytes) lie between the first
// anchor and the tree count.
constexpr std::size_t kTreeCount = kFirstAnchor + 3 * 4 + 3 * 8;
constexpr std::size_t kSplitCount = kTreeCount + 4;
constexpr std::size_t kFirstSplit = kSplitCount + 4;
// A split takes 12 bytes: two indices and a threshold. There is one split per tree here, so the
// leaf count follows directly after it.
constexpr std::size_t kLeafCount = kFirstSplit + 12;

TEST(LandmarkCacheCodec, ReadsBackWhatItWrote) {
    const auto bytes = encodeLandmarkCache(smallCascade(), kStamp);
    const auto decoded = decodeLandmarkCache(asBytes(bytes), kStamp);
    ASSERT_TRUE(decoded);
    // Re-encoding the decoded cascade must reproduce every byte, so decoding loses nothing.
    EXPECT_EQ(encodeLandmarkCache(*decoded, kStamp), bytes);
    std::uint32_t levels = 0;
    std::memcpy(&levels, bytes.data() + kLevelCount, 4);
    EXPECT_EQ(levels, 2u);
}

TEST(LandmarkCacheCodec, RefusesEveryCutAndDamagedCount) {
    const auto whole = encodeLandmarkCache(smallCascade(), kStamp);
    // Every proper prefix, including the empty one, must be refused.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodeLandmarkCache(asBytes(cut), kStamp)) << "cut at " << length;
    }
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"too few points for the eyes", kCoordinateCount, 4},
        {"an odd coordinate count", kCoordinateCount, kLandmarkCoordinates - 1},
        {"more levels than bytes", kLevelCount, 0x00ffffff},
        {"more features than bytes", kFeatureCount, 0x00ffffff},
        {"an anchor beyond the points", kFirstAnchor, kLandmarkPoints},
        {"more trees than bytes", kTreeCount, 0xffffffff},
        {"more splits than bytes", kSplitCount, 0x00ffffff},
        {"a split beyond the features", kFirstSplit, 3},
        {"leaves that do not match the splits", kLeafCount, 3},
        {"a format of another day", 8, 99},
        {"a coordinate that is not a number", kCoordinateCount + 4, 0x7fc00000},
        {"a coordinate far outside any face", kCoordinateCount + 8, 0x7f000000},
    };
    for (const Case& c : cases) {
        auto damaged = whole;
        putU32(damaged, c.offset, c.value);
        EXPECT_FALSE(decodeLandmarkCache(asBytes(damaged), kStamp)) << c.what;
    }
    auto trailing = whole;
    trailing.push_back(0);
    // One extra byte is refused, so the decoder needs the length to be exact, not just sufficient.
    EXPECT_FALSE(decodeLandmarkCache(asBytes(trailing), kStamp));
    EXPECT_FALSE(decodeLandmarkCache(asBytes(whole), SourceStamp{.size = 1234, .modified = 1, .dlibVersion = 91}));
}

TEST(LandmarkCacheCodec, SmallFilesThatOnceLookedPlausibleAreRefused) {
    // The header, then a handful of coordinates: too few points to find the eyes in.
    std::vector<std::uint8_t> fewPoints = encodeLandmarkCache(smallCascade(), kStamp);
    // 32 bytes of header, a count of 4 and zeros up to 92 bytes in all. This is the same 92-byte
    // file that the cache test leaves behind.
    fewPoints.resize(kHeader);
    const std::uint32_t four = 4;
    fewPoints.insert(fewPoints.end(), reinterpret_cast<const std::uint8_t*>(&four),
                     reinterpret_cast<const std::uint8_t*>(&four) + 4);
    fewPoints.resize(92, 0);
    EXPECT_FALSE(decodeLandmarkCache(asBytes(fewPoints), kStamp));
    // The header and counts that ask for gigabytes.
    std::vector<std::uint8_t> huge(fewPoints.begin(), fewPoints.begin() + kHeader);
    // The 16 bytes after the header are all 0xff, so every count read there is 0xffffffff.
    huge.resize(48, 0xff);
    EXPECT_FALSE(decodeLandmarkCache(asBytes(huge), kStamp));
}

TEST(DetectorCacheCodec, ReadsBackWholeFilesOnly) {
    const HogDetector detector = dlib::get_frontal_face_detector();
    const auto whole = encodeDetectorCache(detector);
    const auto decoded = decodeDetectorCache(asBytes(whole));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->num_detectors(), detector.num_detectors());
    EXPECT_EQ(encodeDetectorCache(*decoded), whole);

    // 27 is one byte short of the 28-byte header that the bare case below strips.
    for (std::size_t length : {std::size_t{0}, std::size_t{8}, std::size_t{27}, whole.size() / 2, whole.size() - 1}) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodeDetectorCache(asBytes(cut))) << "cut at " << length;
    }
    // One changed byte anywhere, such as a matrix size that dlib would take at its word.
    for (std::size_t offset = 0; offset < whole.size(); offset += whole.size() / 97 + 1) {
        auto damaged = whole;
        damaged[offset] ^= 0x40;
        EXPECT_FALSE(decodeDetectorCache(asBytes(damaged))) << "byte " << offset;
    }
    // What older versions kept: dlib's bytes without our header.
    const std::vector<std::uint8_t> bare(whole.begin() + 28, whole.end());
    EXPECT_FALSE(decodeDetectorCache(asBytes(bare)));
}

}  // namespace
}  // namespace mugzap
