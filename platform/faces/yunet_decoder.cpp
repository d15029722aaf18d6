/*
 * Turns YuNet's twelve raw output blobs into face candidates. yunetOutputNames lists the layers as
 * cls, obj, bbox and kps for each stride 8, 16 and 32, and decodeYunet expects the blobs in
 * exactly that order. It checks every blob against its stride's grid, then keeps each cell whose
 * score reaches the threshold.
 */
#include "platform/faces/yunet_decoder.h"

#include <array>
#include <cmath>

namespace mugzap::face_models {

namespace {

constexpr std::array<int, 3> kStrides = {8, 16, 32};
constexpr int kOutputsPerStride = 4;  // cls, obj, bbox, kps

// Rows of an output blob shaped [1, cells, width], checked against what the stride needs.
const float* rowsOf(const cv::Mat& blob, int cells, int width) {
    // A blob of the wrong type or element count gives null, and one null anywhere empties the
    // whole result, including candidates already found at earlier strides; for a 640 × 480 input
    // at stride 8 the grid is 80 × 60, so bbox must hold 4800 × 4 floats.
    if (blob.type() != CV_32F || blob.total() != static_cast<std::size_t>(cells) * static_cast<std::size_t>(width))
        return nullptr;
    return blob.ptr<float>();
}

}  // namespace

const std::vector<std::string>& yunetOutputNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int stride : kStrides)
            for (const char* kind : {"cls_", "obj_", "bbox_", "kps_"}) list.push_back(kind + std::to_string(stride));
        return list;
    }();
    return names;
}

std::vector<FaceCandidate> decodeYunet(const std::vector<cv::Mat>& outputs, int inputWidth, int inputHeight,
                                       float minScore) {
    std::vector<FaceCandidate> found;
    if (outputs.size() != kStrides.size() * kOutputsPerStride) return found;
    for (std::size_t level = 0; level < kStrides.size(); ++level) {
        const int stride = kStrides[level];
        const int columns = inputWidth / stride;
        const int cells = columns * (inputHeight / stride);
        const cv::Mat* blobs = &outputs[level * kOutputsPerStride];
        const float* cls = rowsOf(blobs[0], cells, 1);
        const float* obj = rowsOf(blobs[1], cells, 1);
        const float* box = rowsOf(blobs[2], cells, 4);
        const float* kps = rowsOf(blobs[3], cells, 10);
        if (!cls || !obj || !box || !kps) return {};
        const float s = static_cast<float>(stride);
        for (int cell = 0; cell < cells; ++cell) {
            // Negative raw scores count as zero; cls 0.81 and obj 0.64 give sqrt(0.5184) = 0.72.
            const float score = std::sqrt(std::max(cls[cell], 0.0f) * std::max(obj[cell], 0.0f));
            if (score < minScore) continue;
            const float col = static_cast<float>(cell % columns);
            const float row = static_cast<float>(cell / columns);
            const float* b = box + cell * 4;
            const float* k = kps + cell * 10;
            // At stride 16 in a 40-column grid, cell 5 is column 5, row 0; offsets (0.5, 0.5) give
            // centre (88, 8), and a log-size of 0 gives a 16-pixel side.
            const float cx = (col + b[0]) * s, cy = (row + b[1]) * s;
            const float w = std::exp(b[2]) * s, h = std::exp(b[3]) * s;
            found.push_back(FaceCandidate{
                .box = {cx - w / 2, cy - h / 2, w, h},
                .eyes = {Point{(col + k[0]) * s, (row + k[1]) * s}, Point{(col + k[2]) * s, (row + k[3]) * s}},
                .score = score,
            });
        }
    }
    return found;
}

}  // namespace mugzap::face_models
