#pragma once
// The multipart/form-data body of a Graph POST: an empty first part, one part
// per parameter (pictures as JPEG at quality 0.8 with their Content-Length),
// then the closing delimiter.

#include <cstdint>
#include <string_view>
#include <vector>

#include "social/graph/graph_value.h"

namespace mugzap {

inline constexpr float kGraphJPEGQuality = 0.8f;

// Fails when a picture cannot be encoded or a part holds the boundary.
Result<std::vector<std::uint8_t>> generatePOSTBodyWithBoundary(const GraphParameters& parameters,
                                                               std::string_view boundary);

}  // namespace mugzap
