#pragma once
// Small helpers of the cryptography tests: hexadecimal text and running the
// real openssl command as the peer our output must agree with.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/crypto/crypto.h"

namespace mugzap::testing {

inline std::string hex(ByteView bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}
inline std::string hex(const SecretBytes& bytes) { return hex(view(bytes)); }

inline Bytes fromHex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A deterministic, non-repeating pattern, so that a misplaced block shows.
inline Bytes patternBytes(std::size_t length) {
    Bytes out(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>((i * 31 + i / 251) & 0xff);
    return out;
}

// Runs a shell command and returns what it wrote on standard output.
inline std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    return out;
}

}  // namespace mugzap::testing
