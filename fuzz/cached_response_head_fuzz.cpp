// Feeds arbitrary text to the response cache's reader of kept answer heads.
// A head it accepts must keep no cookie and read back the same once written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/url_loading/cached_response_head.h"

using namespace mugzap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto head = url_loading::decodeCachedHead(text);
    if (!head) return 0;
    if (!head->valueForHTTPHeaderField("Set-Cookie").empty()) __builtin_trap();
    const auto again = url_loading::decodeCachedHead(url_loading::encodeCachedHead(*head));
    if (!again || again->url != head->url || again->statusCode != head->statusCode ||
        again->allHeaderFields != head->allHeaderFields)
        __builtin_trap();
    return 0;
}
