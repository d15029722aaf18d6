#pragma once
// The JSON codec the Twitter client parses with: strict JSON text (RFC 8259,
// UTF-8) into dictionaries, arrays, strings, numbers, booleans and null, and
// dictionaries and arrays back into text. Built on nlohmann/json, with the
// checks it leaves out made here. Text that is not JSON never yields a value;
// the error says what is wrong and where (line and column, counting bytes).
//
// Accepted beyond the letter of RFC 8259: a leading UTF-8 byte-order mark is
// skipped. Refused where RFC 8259 leaves the choice open: anything after the
// value, text in UTF-16 or UTF-32, escaped lone surrogates, integers outside
// the 64-bit range, numbers whose size overflows a double or whose non-zero
// value underflows to zero, and nesting deeper than the reading limit.
// Duplicate names in an object keep the last value.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kJSONErrorDomain = "com.mugzap.json";

enum JSONErrorCode : int {
    kJSONErrorSyntax = 1,           // not JSON: a bad token, a missing bracket, empty text
    kJSONErrorTrailingGarbage = 2,  // something after the value
    kJSONErrorInvalidUtf8 = 3,      // bytes that are not UTF-8
    kJSONErrorLoneSurrogate = 4,    // a \u escape of half a surrogate pair
    kJSONErrorNumberRange = 5,      // a number that does not fit without losing it
    kJSONErrorTooDeep = 6,          // nesting beyond the limit
    kJSONErrorFragment = 7,         // a top-level value that is neither a dictionary nor an array
    kJSONErrorUnwritable = 8,       // writing: a string that is not UTF-8, a number that is not finite
};

// Dictionaries are objects (names in sorted order), arrays arrays; integers keep
// their 64 bits (signed, or unsigned above the signed range), other numbers are doubles.
// A parsed value belongs to the caller: keep it const for an immutable one.
using JSONValue = nlohmann::json;

struct JSONReadingOptions {
    // Accept a string, number, boolean or null as the whole text.
    bool allowFragments = false;
    // Arrays and dictionaries nested deeper than this are refused.
    std::size_t maximumDepth = 512;
};

struct JSONWritingOptions {
    // Two-space indentation and one member per line.
    bool prettyPrinted = false;
};

class JSONCodec {
public:
    static Result<JSONValue> parse(std::string_view text, const JSONReadingOptions& options = {});
    // A dictionary or an array as UTF-8 JSON text.
    static Result<std::string> write(const JSONValue& value, const JSONWritingOptions& options = {});
};

}  // namespace mugzap
