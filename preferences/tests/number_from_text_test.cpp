/*
 * Tests numberFromText and boxNumberFromText against one table of texts. The first test runs every
 * row through numberFromText. The second reuses the in-range rows to check that the box gives the
 * same value unflagged. The third checks that out-of-range texts are held at the bound on their
 * sign's side and flagged.
 */
#include "preferences/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glossmill {
namespace {

struct NumberCase {
    const char* name;
    std::string text;
    std::optional<int> expected; // nullopt: out of range
};

// Rows cover what starts and ends a number, rounding half to even, the range edges, and texts far
// longer than an int could hold. For example, -32768.5 is a tie with an even whole part and stays
// -32768, while -32768.51 rounds to -32769 and is out. "long tie" is 5.5 followed by 9,999 zeros,
// a tie over an odd 5, so it gives 6.
const NumberCase kNumberCases[] = {
    {"empty", "", 0},
    {"single digit", "7", 7},
    {"leading zeros", "007", 7},
    {"digits then letters", "12abc", 12},
    {"lone minus", "-", 0},
    {"lone plus", "+", 0},
    {"lone period", ".", 0},
    {"letters", "abc", 0},
    {"plus sign", "+5", 5},
    {"minus zero", "-0", 0},
    {"leading blanks", "  12", 12},
    {"leading tab", "\t-3", -3},
    {"blank after sign ends it", "- 5", 0},
    {"blank inside ends it", "1 2", 1},
    {"no exponent", "1e3", 1},
    {"no radix prefix", "0x10", 0},
    {"second period ends it", "1.2.3", 1},
    {"comma is no decimal point", "2,7", 2},
    {"trailing period", "4.", 4},
    {"period without leading digit", ".6", 1},
    {"half of zero", "0.5", 0},
    {"half to even up", "1.5", 2},
    {"half to even down", "2.5", 2},
    {"half to even up again", "3.5", 4},
    {"negative half to even", "-2.5", -2},
    {"negative half up", "-3.5", -4},
    {"just below half", "2.4999999999999999999999", 2},
    {"just above half", "2.50000000000000000001", 3},
    {"tie with trailing zeros", "2.50000000000000000000", 2},
    {"fraction rounds up", "6.7", 7},
    {"negative fraction", "-6.7", -7},
    {"top of range", "32767", 32767},
    {"bottom of range", "-32768", -32768},
    {"one above range", "32768", std::nullopt},
    {"one below range", "-32769", std::nullopt},
    {"far above range", "40000", std::nullopt},
    {"far below range", "-40000", std::nullopt},
    {"top plus half rounds out", "32767.5", std::nullopt},
    {"top plus a hair below half", "32767.4999999999999999", 32767},
    {"top plus a hair above half", "32767.5000000000000001", std::nullopt},
    {"bottom minus half rounds to even", "-32768.5", -32768},
    {"bottom minus more than half", "-32768.51", std::nullopt},
    {"range edge from below", "32766.5", 32766},
    {"many leading zeros", std::string(5000, '0') + "42", 42},
    {"ten thousand digits", std::string(10000, '9'), std::nullopt},
    {"ten thousand digits negative", "-" + std::string(10000, '9'), std::nullopt},
    {"ten thousand fraction digits", "1." + std::string(10000, '4'), 1},
    {"long tie", "5." + std::string(10000, '0').replace(0, 1, "5"), 6},
};

TEST(NumberFromTextTest, convertsEachCase)
{
    for (const NumberCase& row : kNumberCases) {
        const std::optional<std::int16_t> value = numberFromText(row.text);
        if (row.expected) {
            EXPECT_EQ(value, std::optional<std::int16_t>(*row.expected)) << row.name;
        } else {
            // value_or(0) only feeds the failure message, showing what in-range value came back
            // instead.
            EXPECT_FALSE(value.has_value()) << row.name << " gave " << value.value_or(0);
        }
    }
}

TEST(BoxNumberFromTextTest, inRangeValuesPassUnflagged)
{
    for (const NumberCase& row : kNumberCases) {
        // Out-of-range rows have no single box value to compare; the next test gives them their
        // bounds.
        if (!row.expected)
            continue;
        const BoxNumber box = boxNumberFromText(row.text);
        EXPECT_EQ(box.value, *row.expected) << row.name;
        EXPECT_FALSE(box.outOfRange) << row.name;
    }
}

TEST(BoxNumberFromTextTest, outOfRangeHeldAtNearerBound)
{
    struct BoundCase {
        const char* text;
        int bound;
    };
    // The twenty-digit texts overflow any 32-bit int, but readRoundedNumber saturates at its cap,
    // so only the sign picks the bound. 32767.5 rounds to an even 32768 and so is out of range.
    const BoundCase cases[] = {
        {"32768", 32767},
        {"32767.5", 32767},
        {"99999999999999999999", 32767},
        {"-32769", -32768},
        {"-32768.51", -32768},
        {"-99999999999999999999", -32768},
    };
    for (const BoundCase& row : cases) {
        const BoxNumber box = boxNumberFromText(row.text);
        EXPECT_EQ(box.value, row.bound) << row.text;
        EXPECT_TRUE(box.outOfRange) << row.text;
    }
}

} // namespace
} // namespace glossmill
