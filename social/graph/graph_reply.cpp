/*
 * Turns the raw bytes of a Graph reply into a JSON value, a text or an Error, for single requests
 * and for batches. Every reader goes through readJSON, which measures nesting with nestingDepth
 * before handing the text to nlohmann::json's non-throwing parse, so a reply deeper than
 * kMaximumReplyDepth is refused without any recursion. readGraphReply sorts the outcome into null,
 * text, the parsed value or the Graph error under an "error" key. readBatchReply checks that the
 * reply is an array of the expected length, reads each element's string body the same way, and
 * turns failed items into Error entries through batchItemError and graphError.
 */
#include "social/graph/graph_reply.h"

#include <string>
#include <string_view>

#include "platform/url_loading/url_error.h"
#include "social/graph/graph_errors.h"
#include "social/graph/query_encoding.h"

namespace mugzap {
namespace {

// Views the bytes as chars without copying, so the view is only usable while the span's storage
// lives.
std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The deepest nesting of arrays and objects, outside strings. A linear scan,
// so that a hostile reply is refused before any parser recurses into it.
int nestingDepth(std::string_view text) {
    // depth counts the brackets open at this point and deepest keeps its maximum; for
    // {"a":[1,{"b":2}]} deepest reaches 3.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string, and brackets inside strings such as "[[" are never counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            // Closing brackets are not matched against opening ones here; whether the text is well
            // formed is left to the parser.
            --depth;
        }
    }
    return deepest;
}

// Reply failures carry kURLError codes through urlError rather than a Graph domain.
Error badReply(int code, std::string description) { return urlError(code, std::move(description)); }

std::string tooDeepDescription() {
    // With kMaximumReplyDepth at 512 this reads "The reply is JSON nested deeper than 512 levels".
    return "The reply is JSON nested deeper than " + std::to_string(kMaximumReplyDepth) + " levels";
}

}  // namespace

namespace {
// An item that failed without a Graph error of its own still says why.
Error batchItemError(int code, const nlohmann::json& body) {
    // graphError leaves the domain empty when there is no error object with a string type, which
    // includes a body that never parsed and is still null; then an error naming the item's code is
    // built instead, e.g. "The batch item failed with code 500".
    Error error = graphError(body);
    if (error.domain.empty())
        error = badReply(kURLErrorBadServerResponse, "The batch item failed with code " + std::to_string(code));
    return error;
}
}  // namespace

Error graphError(const nlohmann::json& reply) {
    // Each field is filled on its own; a missing or ill-typed field keeps the default of Error.
    Error error;
    const nlohmann::json* details = nullptr;
    if (reply.is_object())
        if (auto found = reply.find("error"); found != reply.end()) details = &*found;
    if (details && details->is_object()) {
        if (auto type = details->find("type"); type != details->end() && type->is_string()) error.domain = *type;
        if (auto code = details->find("code"); code != details->end()) {
            // The code may arrive as an integer or as a numeric string: "190" becomes 190, and
            // atoi gives 0 for text that is not a number.
            if (code->is_number_integer()) error.code = static_cast<int>(code->get<std::int64_t>());
            else if (code->is_string()) error.code = std::atoi(code->get<std::string>().c_str());
        }
        if (auto message = details->find("message"); message != details->end() && message->is_string())
            error.description = *message;
    }
    return error;
}

JSONRead readJSON(std::span<const std::uint8_t> bytes) {
    const auto text = asText(bytes);
    // The depth check runs before parsing, so the parser never sees text nested deeper than the
    // limit.
    if (nestingDepth(text) > kMaximumReplyDepth) return {JSONReadOutcome::TooDeep, {}};
    // With exceptions off, invalid input, including empty text, gives a discarded value instead of
    // throwing, which is reported as NotJSON.
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return {JSONReadOutcome::NotJSON, {}};
    return {JSONReadOutcome::Parsed, std::move(value)};
}

Result<nlohmann::json> readGraphReply(std::span<const std::uint8_t> bytes) {
    // An empty body is a success carrying JSON null, not an error.
    if (bytes.empty()) return nlohmann::json();
    auto read = readJSON(bytes);
    if (read.outcome == JSONReadOutcome::TooDeep)
        return badReply(kURLErrorCannotDecodeContentData, tooDeepDescription());
    if (read.outcome == JSONReadOutcome::NotJSON) {
        // Non-JSON UTF-8 text, such as a form-encoded answer like "a=1&b=2", is handed back as a
        // JSON string for the caller to parse.
        if (!isValidUTF8(asText(bytes)))
            return badReply(kURLErrorCannotDecodeContentData, "The reply is neither JSON nor UTF-8 text");
        return nlohmann::json(std::string(asText(bytes)));
    }
    // Any object with an "error" key counts as a failure, even when that key is not an object;
    // graphError then yields a default Error.
    if (read.value.is_object() && read.value.contains("error")) return graphError(read.value);
    return std::move(read.value);
}

// Unlike readGraphReply, an empty or non-JSON batch reply is an error here rather than null or
// text.
Result<std::vector<GraphBatchEntry>> readBatchReply(std::span<const std::uint8_t> bytes, std::size_t expectedCount) {
    auto read = readJSON(bytes);
    if (read.outcome == JSONReadOutcome::TooDeep)
        return badReply(kURLErrorCannotDecodeContentData, tooDeepDescription());
    if (read.outcome == JSONReadOutcome::NotJSON)
        return badReply(kURLErrorCannotDecodeContentData, "The batch reply is not JSON");
    if (!read.value.is_array()) return badReply(kURLErrorBadServerResponse, "The batch reply is not a JSON array");
    // The count must match so that entries line up with requests by index; three elements for two
    // requests is refused.
    if (read.value.size() != expectedCount)
        return badReply(kURLErrorBadServerResponse, "The batch reply has " + std::to_string(read.value.size()) +
                                                        " entries for " + std::to_string(expectedCount) + " requests");
    std::vector<GraphBatchEntry> entries;
    entries.reserve(expectedCount);
    for (const auto& element : read.value) {
        if (!element.is_object()) {
            // A null or other non-object element becomes a null entry, not an error.
            entries.emplace_back(nlohmann::json());
            continue;
        }
        // A missing or non-integer code stays 0, which makes the item fail below.
        int code = 0;
        if (auto c = element.find("code"); c != element.end() && c->is_number_integer())
            code = static_cast<int>(c->get<std::int64_t>());
        JSONRead body;
        // The body is JSON text inside a JSON string, so it is read again under the same depth
        // limit.
        if (auto b = element.find("body"); b != element.end() && b->is_string()) {
            const auto& text = b->get_ref<const std::string&>();
            body = readJSON({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        }
        // Only code 200 with a parsed body succeeds; code 200 with a non-JSON body, or code 404
        // with a JSON body, both become errors.
        if (code == 200 && body.outcome == JSONReadOutcome::Parsed) entries.emplace_back(std::move(body.value));
        else entries.emplace_back(batchItemError(code, body.value));
    }
    return entries;
}

}  // namespace mugzap
