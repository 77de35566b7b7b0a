// Test support: the document box's text and positions read the slow way, from
// the widget's paragraphs and the break kind that each paragraph's format names,
// with nothing of the box's own reading, to hold the box's exact text and
// conversions against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glossmill {
class DocumentBox;
}

namespace glossmill::testing {

// What the widget shows: the exact text, and for each widget position from 0 to
// the end the exact position there. A paragraph after the first whose format
// names no kind shows as U+10FFFF, which no text of the tests holds; a surrogate
// without its other half shows as U+FFFD.
struct ShownText {
    std::u32string text;
    std::vector<std::int32_t> exactAt;
};
ShownText readShown(const DocumentBox& box);

// The exact text that the widget shows.
std::u32string shownText(const DocumentBox& box);

} // namespace glossmill::testing
