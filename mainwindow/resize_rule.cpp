/*
 * Turns the window's outer size in twips into a document box size by taking a fixed allowance off
 * each side.
 */
#include "mainwindow/resize_rule.h"

#include <algorithm>

namespace glossmill {

BoxSize resizeRule(int outerWidthTwips, int outerHeightTwips, int currentHeightTwips)
{
    constexpr int kHeightAllowance = 2222;
    constexpr int kWidthAllowance = 222;

    int height = currentHeightTwips;
    // An outer size of 6000 by 2000 gives width 5778 and height 0.
    if (outerHeightTwips > kHeightAllowance)
        height = outerHeightTwips - kHeightAllowance;
    else if (outerHeightTwips < kHeightAllowance)
        height = 0;
    return {std::max(0, outerWidthTwips - kWidthAllowance), height};
}

} // namespace glossmill
