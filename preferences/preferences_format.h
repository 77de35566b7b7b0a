// The preferences file "cutup Preferences.dat": one line holding the mash pass
// count, the chunk ratio and the word-separator text. Pure text in and out, no
// file system, so that tests and the fuzzer feed it strings.
//
// Two layouts exist. The created layout (written once, when the file is missing)
// is 47,23,"a" CR LF. The saved layout (written at every exit) gives each number
// a sign position and a trailing blank and leaves the text bare:
// " 47  23 a" CR LF, the fields directly after each other. The reader takes
// both, the saved layout padded to 14-character columns, and hand-edited
// variations:
// - tabs count as blanks; blanks between a number and its comma are skipped;
// - a bare text runs to the next comma, CR or LF and keeps its trailing blanks;
// - a quoted text runs to the next double quote, line breaks included; a quote
//   that never closes is read as part of a bare text;
// - a text field that meets a CR or LF after the blanks is the empty text (so
//   an empty or all-blank symbol saved at exit reads back empty), while the end
//   of the input there is a failure;
// - a UTF-8 byte-order mark at the start is skipped.
#pragma once

#include "preferences/settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossmill {

inline constexpr char kPreferencesFileName[] = "cutup Preferences.dat";
// The most the reader takes from the file. The longest line a save writes is
// the two numbers and the symbol box's text, which the box keeps within 32,767
// UTF-16 units: under 96 KiB of UTF-8. A longer file is none of ours, and is
// neither read nor written.
inline constexpr std::size_t kMaxPreferencesBytes = std::size_t {128} << 10;

struct PreferenceValues {
    std::int16_t mashCount = kDefaultMashCount;
    std::int16_t mashRatio = kDefaultMashRatio;
    std::string spaceSymbol {kDefaultSpaceSymbol}; // UTF-8

    bool operator==(const PreferenceValues&) const = default;
};

// nullopt when the text ends before a field begins or a number is out of range.
// A number field that holds no number reads as 0.
std::optional<PreferenceValues> parsePreferences(std::string_view utf8Text);
std::string createdLayout(const PreferenceValues& values);
std::string savedLayout(const PreferenceValues& values);

} // namespace glossmill
