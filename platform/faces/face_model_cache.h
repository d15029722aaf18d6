#pragma once
// The fast-loading forms of the face models kept in the user's cache folder,
// and the landmark cascade they hold. A cache file can be cut short, damaged
// or planted: decoding checks every count against the bytes left and the
// shape the detector needs, and any failure is "no cache" (rebuilt by the caller).

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mugzap::face_models {

using GrayImage = dlib::array2d<unsigned char>;
using HogDetector = dlib::frontal_face_detector;
using RegressionTree = dlib::impl::regression_tree;

// The 68-point layout, two coordinates a point.
inline constexpr std::uint32_t kLandmarkPoints = 68;
inline constexpr std::uint32_t kLandmarkCoordinates = 2 * kLandmarkPoints;

// dlib's shape predictor with its fields in the open, so that it can be filled
// from the fast cache. Prediction follows dlib's own steps with dlib's own
// helpers and keeps the points in floating point.
struct LandmarkCascade {
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<RegressionTree>> forests;
    std::vector<std::vector<unsigned long>> anchorIndices;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;

    std::vector<dlib::dpoint> predict(const GrayImage& image, const dlib::rectangle& box) const;
};

// What a cache was made from: a cache of another model file or dlib is stale.
struct SourceStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint32_t dlibVersion = 0;
};

std::vector<std::uint8_t> encodeLandmarkCache(const LandmarkCascade& model, const SourceStamp& stamp);
// The cascade, or nothing when the bytes are stale, damaged or of another shape.
std::optional<LandmarkCascade> decodeLandmarkCache(std::span<const std::byte> bytes, const SourceStamp& stamp);

std::vector<std::uint8_t> encodeDetectorCache(const HogDetector& detector);
// The detector, or nothing when the bytes are not one that encodeDetectorCache wrote whole.
std::optional<HogDetector> decodeDetectorCache(std::span<const std::byte> bytes);

}  // namespace mugzap::face_models
