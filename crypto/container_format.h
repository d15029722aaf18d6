#pragma once
// The byte layout of the two container formats.
//
// Version 2: version (1) | options (1) | [encryption salt (8) | HMAC salt (8)] | IV (16)
//            | AES-CBC ciphertext (n, whole blocks) | HMAC-SHA256 of everything before it (32)
// The salts are there when options bit 0 says the keys come from a password.
//
// OpenSSL command line: "Salted__" | salt (8) | ciphertext, or bare ciphertext
// when the key and IV are given.

#include <cstddef>
#include <cstdint>
#include <array>

namespace mugzap {

inline constexpr std::uint8_t kCWContainerVersion = 2;
inline constexpr std::uint8_t kCWOptionPasswordBased = 0x01;
inline constexpr std::size_t kCWPreambleLength = 2;  // version and options

// The bytes themselves, not a view of a string literal: a literal may sit at
// another address in every translation unit, and a view's begin and end
// could then come from two different copies.
inline constexpr std::array<std::uint8_t, 8> kCWOpenSSLMagic = {'S', 'a', 'l', 't', 'e', 'd', '_', '_'};

}  // namespace mugzap
