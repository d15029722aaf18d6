#pragma once
// The values the Graph client sends and receives. Parameters are texts,
// pictures (sent as JPEG, or given as JPEG already) or JSON collections (sent as
// JSON text); replies are
// JSON values, a text for replies that are not JSON, or null for nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/image.h"
#include "platform/runtime/error.h"

namespace mugzap {

// A picture already encoded as JPEG, shared rather than copied until it goes into a body.
struct JPEGData {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

using GraphParameterValue = std::variant<std::string, Image, nlohmann::json, JPEGData>;
// Keys enumerate in sorted order; the Graph service does not care which.
using GraphParameters = std::map<std::string, GraphParameterValue>;

// One entry of a batch result: the parsed body (null when the service left the reply out) or the item's error.
using GraphBatchEntry = std::variant<nlohmann::json, Error>;

}  // namespace mugzap
