/*
 * Turns BlazeFace's raw outputs into the single strongest face. The score and box blobs are picked
 * out of the output list by element count, so their order does not matter. Each anchor whose logit
 * clears the threshold is decoded against its cell centre into a box, two eyes and a sigmoid
 * score. The best box is then kept, and its eyes are replaced by the score-weighted mean of the
 * eyes of every candidate overlapping it enough.
 */
#include "platform/faces/blazeface_decoder.h"

#include <algorithm>
#include <cmath>

namespace mugzap::face_models {

namespace {

struct Grid {
    int cells;  // per side
    int anchorsPerCell;
    int anchors() const { return cells * cells * anchorsPerCell; }
};
// 16×16×2 = 512 anchors, then 8×8×6 = 384, for 896 in all; each blob size is distinct, so blobOf
// cannot confuse them.
constexpr Grid kGrids[] = {{16, 2}, {8, 6}};
constexpr int kNumbersPerAnchor = 16;
constexpr float kSameFaceOverlap = 0.3f;

// The blob of outputs holding count × width numbers, or null.
const float* blobOf(const std::vector<cv::Mat>& outputs, int count, int width) {
    for (const cv::Mat& blob : outputs)
        if (blob.type() == CV_32F && blob.total() == static_cast<std::size_t>(count * width)) return blob.ptr<float>();
    return nullptr;
}

}  // namespace

std::optional<FaceCandidate> strongestBlazeFace(const std::vector<cv::Mat>& outputs, float minScore) {
    if (outputs.size() != 4) return std::nullopt;
    // The inverse sigmoid lets raw logits be compared without calling exp per anchor: minScore
    // 0.75 gives log(3) ≈ 1.10.
    const float minLogit = std::log(minScore / (1 - minScore));
    std::vector<FaceCandidate> found;
    for (const Grid& grid : kGrids) {
        const float* logits = blobOf(outputs, grid.anchors(), 1);
        const float* numbers = blobOf(outputs, grid.anchors(), kNumbersPerAnchor);
        if (!logits || !numbers) return std::nullopt;
        const float cellSize = static_cast<float>(kBlazeFaceInputSize) / static_cast<float>(grid.cells);
        for (int anchor = 0; anchor < grid.anchors(); ++anchor) {
            // Written as a negated >= so that NaN logits are skipped too.
            if (!(logits[anchor] >= minLogit)) continue;
            // A cell's anchors are consecutive, row by row: on the 8-grid, anchor 50 is cell 8, so
            // x 0, y 1, and the centre is (8, 24) with 16-pixel cells.
            const int cell = anchor / grid.anchorsPerCell;
            const float ax = (static_cast<float>(cell % grid.cells) + 0.5f) * cellSize;
            const float ay = (static_cast<float>(cell / grid.cells) + 0.5f) * cellSize;
            const float* n = numbers + anchor * kNumbersPerAnchor;
            found.push_back(FaceCandidate{
                .box = {ax + n[0] - n[2] / 2, ay + n[1] - n[3] / 2, n[2], n[3]},
                .eyes = {Point{ax + n[4], ay + n[5]}, Point{ax + n[6], ay + n[7]}},
                .score = 1 / (1 + std::exp(-logits[anchor])),
            });
        }
    }
    if (found.empty()) return std::nullopt;
    // Neighbouring anchors see the same face: their eyes, weighted by score, are steadier than the best one's.
    const FaceCandidate best =
        *std::max_element(found.begin(), found.end(),
                          [](const FaceCandidate& a, const FaceCandidate& b) { return a.score < b.score; });
    FaceCandidate blended{.box = best.box, .eyes = {}, .score = best.score};
    float weights = 0;
    for (const FaceCandidate& face : found) {
        // Candidates whose box overlaps the best's below 0.3 are treated as other faces and left
        // out of the blend.
        if (overlapRatio(face.box, best.box) < kSameFaceOverlap) continue;
        weights += face.score;
        for (int i = 0; i < 2; ++i) {
            blended.eyes[i].x += face.score * face.eyes[i].x;
            blended.eyes[i].y += face.score * face.eyes[i].y;
        }
    }
    // Dividing by the summed scores makes the eyes a weighted mean.
    for (Point& eye : blended.eyes) eye = {eye.x / weights, eye.y / weights};
    return blended;
}

}  // namespace mugzap::face_models
