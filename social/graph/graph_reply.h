#pragma once
// Reading Graph replies into results or errors. A reply is untrusted bytes:
// whatever it holds, each reader gives one result or one clear error.

#include <cstdint>
#include <span>
#include <vector>

#include "social/graph/graph_value.h"

namespace mugzap {

// JSON nested deeper than this is refused rather than parsed.
inline constexpr int kMaximumReplyDepth = 512;

enum class JSONReadOutcome { Parsed, NotJSON, TooDeep };
struct JSONRead {
    JSONReadOutcome outcome = JSONReadOutcome::NotJSON;
    nlohmann::json value;  // when parsed
};
// Parses JSON text of bounded depth; an empty text is not JSON.
JSONRead readJSON(std::span<const std::uint8_t> bytes);

// A single request's reply body: the parsed JSON; a text when it is not JSON but
// UTF-8 (form-encoded answers arrive so); null when empty; or the Graph error it
// reports. Bytes that are neither JSON nor UTF-8 text, and JSON nested too deep, are errors.
Result<nlohmann::json> readGraphReply(std::span<const std::uint8_t> bytes);

// A batch reply: one entry per request, in order. A reply that is not a JSON
// array of exactly expectedCount elements is an error; per-item failures are entries.
Result<std::vector<GraphBatchEntry>> readBatchReply(std::span<const std::uint8_t> bytes, std::size_t expectedCount);

}  // namespace mugzap
