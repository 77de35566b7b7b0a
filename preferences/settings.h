// The values the user sets, kept for the whole run: the mash's pass count and
// chunk ratio and the word symbol (stored in the preferences file), and the
// whole-word pass count (never stored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill {

// How many characters each number box takes as the user types: the whole-word
// count box, and the settings window's mash count and ratio boxes. The text
// filter holds its options to the same.
inline constexpr int kWordCountBoxLength = 3;
inline constexpr int kMashCountBoxLength = 4;
inline constexpr int kRatioBoxLength = 3;
// What the whole-word count box holds when the main window opens.
inline constexpr std::int16_t kStartWordCount = 13;
// The preferences where no preferences file gives them.
inline constexpr std::int16_t kDefaultMashCount = 47;
inline constexpr std::int16_t kDefaultMashRatio = 23;
inline constexpr std::string_view kDefaultSpaceSymbol = "a";

// A record made with no values holds the defaults.
struct Settings {
    std::int16_t mashCount = kDefaultMashCount; // mash passes run: mashCount + 1
    // Divides the first chunk's length; the other chunks' length.
    std::int16_t mashRatio = kDefaultMashRatio;
    std::int16_t wordCount = kStartWordCount; // whole-word passes run: wordCount + 1
    std::string spaceSymbol {
        kDefaultSpaceSymbol}; // UTF-8; shown, edited and stored, used by no cut-up
};

} // namespace glossmill
