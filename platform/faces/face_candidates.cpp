/*
 * Measures box overlap as intersection over union and, from it, keeps one candidate per group of
 * overlapping reports, strongest first.
 */
#include "platform/faces/face_candidates.h"

#include <algorithm>

namespace mugzap::face_models {

float overlapRatio(const Rect& a, const Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Disjoint or merely touching boxes share nothing and score 0.
    if (w <= 0 || h <= 0) return 0;
    const float shared = w * h;
    return shared / (a.width() * a.height() + b.width() * b.height() - shared);
}

std::vector<FaceCandidate> strongestOfOverlaps(std::vector<FaceCandidate> candidates, float maxOverlap) {
    // The sort is stable, so among equal scores the earlier input candidate is kept.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FaceCandidate& a, const FaceCandidate& b) { return a.score > b.score; });
    std::vector<FaceCandidate> kept;
    for (const FaceCandidate& candidate : candidates) {
        const bool covered = std::any_of(kept.begin(), kept.end(), [&](const FaceCandidate& k) {
            // Only an overlap strictly above maxOverlap counts as the same face.
            return overlapRatio(k.box, candidate.box) > maxOverlap;
        });
        if (!covered) kept.push_back(candidate);
    }
    return kept;
}

}  // namespace mugzap::face_models
