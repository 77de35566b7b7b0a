// How the document box follows the window: its height is the window's outer
// height less 2222 twips (nothing below that; left as it is at exactly 2222), its
// width the outer width less 222 twips, never below 0. Outer means the whole
// window: title bar, menu bar and borders included.
#pragma once

namespace glossmill {

struct BoxSize {
    int widthTwips = 0;
    int heightTwips = 0;

    bool operator==(const BoxSize&) const = default;
};

BoxSize resizeRule(int outerWidthTwips, int outerHeightTwips, int currentHeightTwips);

} // namespace glossmill
