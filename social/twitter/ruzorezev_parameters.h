#pragma once
// The parameters of a Twitter REST request and the two bodies made of them:
// query or form text, and multipart form data.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/graphics/image.h"
#include "social/json/json_codec.h"

namespace mugzap {

// Text; an array or dictionary (sent as its JSON text); a picture (sent as
// JPEG); or binary data. A picture or binary data makes the body multipart.
using RUZorezevParameterValue = std::variant<std::string, JSONValue, Image, std::vector<std::uint8_t>>;
using RUZorezevParameters = std::map<std::string, RUZorezevParameterValue>;

// name=value pairs joined with "&", in the map's order: names as they stand,
// values percent-encoded. Empty for no parameters.
std::string generateGETParameters(const RUZorezevParameters& parameters);

// One part per parameter, in the map's order, then the closing delimiter.
std::vector<std::uint8_t> generateMultipartPostBodyWithBoundary(const RUZorezevParameters& parameters,
                                                                std::string_view boundary);

// Whether a value of the map needs the multipart body.
bool needsMultipartBody(const RUZorezevParameters& parameters);

}  // namespace mugzap
