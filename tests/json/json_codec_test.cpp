// The JSON codec: the JSONTestSuite conformance files (accept every y_, refuse
// every n_, and a stated answer for each i_), our own table of refusals with
// their kind and place, the values parsed, and writing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <set>

#include "social/json/json_codec.h"

namespace mugzap {
namespace {

// Reads the whole file in binary mode, so the bytes reach the parser exactly as stored, with no
// newline translation.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The implementation-defined cases this codec accepts; every other i_ case is refused.
const std::set<std::string> kAcceptedImplementationDefined = {
    "i_structure_500_nested_arrays.json",       // within the default depth of 512
    "i_structure_UTF-8_BOM_empty_object.json",  // a leading byte-order mark is skipped
};

// Each .json file in the directory named by MUGZAP_JSON_CASES is parsed with fragments allowed, so
// a case with a scalar at the top is judged on its content rather than refused for being a
// fragment.
TEST(JSONConformanceTest, AnswersEveryCaseOfTheSuite) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MUGZAP_JSON_CASES)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        ++seen;
        const auto parsed = JSONCodec::parse(readFile(entry.path()), {.allowFragments = true});
        // A y_ case must parse, an i_ case only if it is listed in kAcceptedImplementationDefined,
        // and any other name, n_ included, must fail.
        const bool expected =
            name.starts_with("y_") || (name.starts_with("i_") && kAcceptedImplementationDefined.contains(name));
        EXPECT_EQ(parsed.ok(), expected) << name << (parsed.ok() ? "" : ": " + parsed.error().description);
        // Every refusal, whatever its cause, must come from the JSON error domain and name its
        // position with text starting "line ".
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error().domain, kJSONErrorDomain) << name;
            EXPECT_NE(parsed.error().description.find("line "), std::string::npos) << name;
        }
    }
    // Keeps an empty or wrong directory from passing with no case checked.
    EXPECT_GT(seen, 0) << "no cases in " << MUGZAP_JSON_CASES;
}

// The cases built with an explicit length keep the bytes after an embedded NUL: in "[1]\0[2]" the
// NUL follows a complete value and is trailing garbage at column 4, while a NUL inside a string is
// a syntax error.
TEST(JSONCodecTest, RefusalsSayWhatAndWhere) {
    // 513 opening brackets then 513 closing: the 513th opening bracket, at column 513, is one
    // level past the default depth of 512.
    const std::string deep = std::string(513, '[') + std::string(513, ']');
    // Where place is only "line N, column", the exact column is left unchecked; an empty place
    // matches any description, because find("") returns 0.
    const struct {
        std::string text;
        int code;
        const char* place;
    } cases[] = {
        {"", kJSONErrorSyntax, "line 1, column 1"},
        {"{\"a\": tru}", kJSONErrorSyntax, "line 1, column"},
        {"[1,\n 2,,3]", kJSONErrorSyntax, "line 2, column"},
        {"{\"a\":1} x", kJSONErrorTrailingGarbage, "line 1, column"},
        {"[1]]", kJSONErrorTrailingGarbage, "line 1, column"},
        {std::string("[1]\0[2]", 7), kJSONErrorTrailingGarbage, "line 1, column 4"},
        {std::string("[\"a\0\"]", 6), kJSONErrorSyntax, "line 1, column"},
        {"[\"\xC3\x28\"]", kJSONErrorInvalidUtf8, "line 1, column"},
        {"[\"\xED\xA0\x80\"]", kJSONErrorInvalidUtf8, "line 1, column"},  // a surrogate written as UTF-8
        {"[\"\xC0\xAF\"]", kJSONErrorInvalidUtf8, "line 1, column"},      // overlong "/"
        {"[\"\\uD800\"]", kJSONErrorLoneSurrogate, "line 1, column"},
        {"[\"\\uDC00\\uD800\"]", kJSONErrorLoneSurrogate, "line 1, column"},
        {"{\"n\":\n  [1, 18446744073709551616]}", kJSONErrorNumberRange, "line 2, column 7"},
        {"[-9223372036854775809]", kJSONErrorNumberRange, "line 1, column 2"},
        {"[\"1e999\", 1e999]", kJSONErrorNumberRange, "line 1, column 11"},
        {"[0, 1e-400]", kJSONErrorNumberRange, "line 1, column 5"},
        {deep, kJSONErrorTooDeep, "line 1, column 513"},
        {"\"text\"", kJSONErrorFragment, ""},
        {"42", kJSONErrorFragment, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = JSONCodec::parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().code, c.code) << c.text << ": " << parsed.error().description;
        // A range error points at the number's first character. In the 1e999 case, column 11 is
        // the bare number, since the quoted "1e999" is only a string.
        EXPECT_NE(parsed.error().description.find(c.place), std::string::npos)
            << c.text << ": " << parsed.error().description;
    }
}

TEST(JSONCodecTest, ReadsValuesAsTheyAreWritten) {
    const auto parsed = JSONCodec::parse(
        "\xEF\xBB\xBF{\"id\": 9223372036854775807, \"big\": 18446744073709551615, \"neg\": -1, \"f\": 0.5,"
        " \"zero\": 0e-400, \"s\": \"\\u00e9\\uD83D\\uDE00\\n\", \"t\": true, \"n\": null, \"a\": [], \"a\": [{}]}");
    ASSERT_TRUE(parsed.ok()) << parsed.error().description;
    const JSONValue& v = parsed.value();
    // Both 64-bit extremes come back exact, which a double could not hold.
    EXPECT_EQ(v["id"].get<std::int64_t>(), INT64_MAX);
    EXPECT_EQ(v["big"].get<std::uint64_t>(), UINT64_MAX);
    EXPECT_EQ(v["neg"].get<std::int64_t>(), -1);
    EXPECT_EQ(v["f"].get<double>(), 0.5);
    // A zero mantissa reads as 0.0, unlike 1e-400, which is refused as out of range.
    EXPECT_EQ(v["zero"].get<double>(), 0.0);
    EXPECT_EQ(v["s"].get<std::string>(), "\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_TRUE(v["t"].get<bool>());
    EXPECT_TRUE(v["n"].is_null());
    EXPECT_EQ(v["a"], JSONValue::array({JSONValue::object()}));  // the last of duplicate names wins
    // One plus 511 opening brackets give a depth of exactly 512, which is accepted.
    EXPECT_TRUE(JSONCodec::parse("[" + std::string(511, '[') + std::string(512, ']')).ok());
    // A limit of 1 leaves no room for the inner array.
    EXPECT_FALSE(JSONCodec::parse("[[1]]", {.maximumDepth = 1}).ok());
    EXPECT_EQ(JSONCodec::parse(" null ", {.allowFragments = true}).value(), nullptr);
}

TEST(JSONCodecTest, WritesDictionariesAndArraysOnly) {
    const JSONValue value = {{"b", {1, 2.5, "x\"y"}}, {"a", nullptr}};
    // "b" was given before "a" but is written after it: names come out sorted, with no whitespace
    // between tokens.
    EXPECT_EQ(JSONCodec::write(value).value(), "{\"a\":null,\"b\":[1,2.5,\"x\\\"y\"]}");
    EXPECT_EQ(JSONCodec::write(JSONValue::array({1}), {.prettyPrinted = true}).value(), "[\n  1\n]");
    EXPECT_EQ(JSONCodec::parse(JSONCodec::write(value).value()).value(), value);
    // A refusal names where the bad value sits, as a path from "the top"; a name that is not UTF-8
    // is reported at the object holding it.
    const struct {
        const char* what;
        JSONValue value;
        const char* where;
    } refused[] = {
        {"a lone string", "text", ""},
        {"infinity", {{"x", {1, HUGE_VAL}}}, "the top.x[1]"},
        {"not a number", JSONValue::array({NAN}), "the top[0]"},
        {"a string that is not UTF-8", {{"k", "\xFF"}}, "the top.k"},
        {"a name that is not UTF-8", {{"\xFF", 1}}, "the top"},
    };
    for (const auto& c : refused) {
        const auto written = JSONCodec::write(c.value);
        ASSERT_FALSE(written.ok()) << c.what;
        EXPECT_EQ(written.error().code, kJSONErrorUnwritable) << c.what;
        EXPECT_NE(written.error().description.find(c.where), std::string::npos) << written.error().description;
    }
}

}  // namespace
}  // namespace mugzap
