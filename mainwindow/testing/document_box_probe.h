// Test support: the document box's text and positions read the slow way, from
// the widget's paragraphs and their break kinds alone, to hold the box's own
// exact text and conversions against.
#pragma once

#include <cstdint>
#include <string>

namespace glossmill {
class DocumentBox;
}

namespace glossmill::testing {

// The exact text that the widget shows.
std::u32string shownText(const DocumentBox& box);
// The exact position of a position of the widget.
std::int32_t shownExactPosition(const DocumentBox& box, int boxPosition);

} // namespace glossmill::testing
