// Feeds arbitrary bytes to the Graph client's readers of untrusted input: a
// single request's reply, a batch reply (the first byte giving how many
// requests it answers), and a login callback URL. Each must give a result or
// an error; a text result must be UTF-8, a batch result one entry per request,
// and a granted token non-empty.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "social/graph/graph_reply.h"
#include "social/graph/login_redirect.h"
#include "social/graph/query_encoding.h"

using namespace mugzap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (data[0] % 3) {
        case 0: {
            auto reply = readGraphReply(bytes);
            if (reply && reply.value().is_string() && !isValidUTF8(reply.value().get_ref<const std::string&>()))
                __builtin_trap();
            break;
        }
        case 1: {
            const std::size_t expected = data[0] / 3;
            auto batch = readBatchReply(bytes, expected);
            if (batch && batch.value().size() != expected) __builtin_trap();
            break;
        }
        default: {
            auto granted = readCallbackURL(text, std::chrono::system_clock::now());
            if (granted && granted.value().accessToken.empty()) __builtin_trap();
            if (!granted && granted.error().domain.empty()) __builtin_trap();
            break;
        }
    }
    return 0;
}
