/*
 * Turns a response head into a JSON object with "url", "status" and "headers", and back. Decoding
 * checks that exact shape and value types, and it answers nullopt instead of throwing on anything
 * else.
 */
#include "platform/url_loading/cached_response_head.h"

#include <strings.h>

#include <nlohmann/json.hpp>

namespace mugzap::url_loading {

namespace {

// Compared case-insensitively, so "set-cookie" is caught too.
bool isPersonal(const std::string& header) {
    return ::strcasecmp(header.c_str(), "Set-Cookie") == 0 || ::strcasecmp(header.c_str(), "Set-Cookie2") == 0;
}

}  // namespace

std::string encodeCachedHead(const HTTPURLResponse& response) {
    nlohmann::json head = {{"url", response.url},
                           {"status", response.statusCode},
                           {"headers", nlohmann::json::object()}};
    for (const auto& [name, value] : response.allHeaderFields)
        if (!isPersonal(name)) head["headers"][name] = value;
    // Bytes that are not UTF-8 would make dump() throw: they are replaced instead.
    return head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<HTTPURLResponse> decodeCachedHead(std::string_view text) {
    // With exceptions off, text that is not JSON yields a discarded value instead of throwing.
    const auto head = nlohmann::json::parse(text, nullptr, false);
    if (head.is_discarded() || !head.is_object()) return std::nullopt;
    const auto url = head.find("url");
    const auto status = head.find("status");
    const auto headers = head.find("headers");
    if (url == head.end() || !url->is_string() || status == head.end() || !status->is_number_integer() ||
        headers == head.end() || !headers->is_object())
        return std::nullopt;
    const auto code = status->get<std::int64_t>();
    // A status outside 100 to 599, such as 42 or 1000, rejects the head; this also keeps the cast
    // to int in range.
    if (code < 100 || code > 599) return std::nullopt;
    HTTPURLResponse response;
    response.url = url->get<std::string>();
    response.statusCode = static_cast<int>(code);
    for (auto it = headers->begin(); it != headers->end(); ++it) {
        // One non-string value or one Set-Cookie header rejects the whole head, since encoding
        // never writes either.
        if (!it->is_string() || isPersonal(it.key())) return std::nullopt;
        response.allHeaderFields[it.key()] = it->get<std::string>();
    }
    return response;
}

}  // namespace mugzap::url_loading
