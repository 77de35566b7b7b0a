/*
 * Checks resizeRule against a table: the result is the outer width less 222 and the outer height
 * less 2222, both clamped at zero. An outer height of exactly 2222 keeps the current height. For
 * example, 7000 gives 4778 and 2223 gives 1.
 */
#include "mainwindow/resize_rule.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

TEST(ResizeRuleTest, followsTheOuterSize)
{
    struct Row {
        const char* name;
        int outerWidth, outerHeight, currentHeight;
        BoxSize expected;
    };
    const Row rows[] = {
        {"height above the allowance", 10890, 7000, 4335, {10668, 4778}},
        {"one twip above", 10890, 2223, 4335, {10668, 1}},
        {"exactly the allowance keeps the height", 10890, 2222, 4335, {10668, 4335}},
        {"exactly the allowance keeps a zero height", 10890, 2222, 0, {10668, 0}},
        {"one twip below", 10890, 2221, 4335, {10668, 0}},
        {"minimized to nothing", 2400, 300, 4335, {2178, 0}},
        {"width at the allowance", 222, 3000, 10, {0, 778}},
        {"width below the allowance never goes negative", 100, 3000, 10, {0, 778}},
    };
    // Each failure message carries its row's name.
    for (const Row& row : rows)
        EXPECT_EQ(resizeRule(row.outerWidth, row.outerHeight, row.currentHeight), row.expected)
            << row.name;
}

} // namespace
} // namespace glossmill
