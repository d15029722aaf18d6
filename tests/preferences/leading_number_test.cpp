/*
 * Pins down how a number is read from the start of stored text: optional spaces or tabs, an
 * optional sign, decimal digits, and for doubles a fraction and exponent, with anything after it
 * ignored. Text that does not start with a number gives 0. The 32-bit and 64-bit integer readers
 * clamp at their limits instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/storage/leading_number.h"

namespace mugzap {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartAndIgnoresTheRest) {
    struct Case {
        const char* text;
        std::int64_t integer;
        double real;
    };
    // The integer readers stop at the decimal point, so "-3.75e2x" gives -3 for them but -375 from
    // the double reader.
    const Case cases[] = {
        {"12abc", 12, 12},      {"abc", 0, 0},        {"", 0, 0},      {" \t 42 ", 42, 42}, {"+7", 7, 7},
        {"-3.75e2x", -3, -375}, {"0.500000", 0, 0.5}, {"\n5", 0, 0},    // only spaces and tabs are skipped
        {"- 5", 0, 0},          {"0x1A", 0, 0},                         // no hexadecimal
        {"inf", 0, 0},          {"nan", 0, 0},        {"1e999", 1, 0},  // a double out of range is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInt64(c.text), c.integer);
        EXPECT_EQ(leadingInt32(c.text), c.integer);
        EXPECT_DOUBLE_EQ(leadingDouble(c.text), c.real);
    }
}

TEST(LeadingNumber, IntegersSaturateAtTheirLimits) {
    // One past INT32_MAX clamps to the maximum. The 64-bit cases exceed its range in both
    // directions.
    EXPECT_EQ(leadingInt32("2147483648"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(leadingInt32("-2147483649"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(leadingInt32("2147483647"), 2147483647);
    EXPECT_EQ(leadingInt64("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(leadingInt64("-99999999999999999999"), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace mugzap
