#pragma once
// How the response cache writes down the head of a kept answer (URL, status
// and headers, as JSON text), and reads it back. The file is ours, but
// anything can have happened to it since: reading never trusts it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/url_loading/url_request.h"

namespace mugzap::url_loading {

// The head as kept: without Set-Cookie, which belongs to the one who asked.
std::string encodeCachedHead(const HTTPURLResponse& response);

// The head, or nothing when the text is not one that encodeCachedHead could have made.
std::optional<HTTPURLResponse> decodeCachedHead(std::string_view text);

}  // namespace mugzap::url_loading
