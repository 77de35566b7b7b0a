// The preferences file "cutup Preferences.dat": one line holding the mash pass
// count, the chunk ratio and the word-separator text, in either of two layouts.
// Pure text in and out, no file system, so that tests and the fuzzer feed it
// strings.
#pragma once

#include "preferences/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossmill {

inline constexpr char kPreferencesFileName[] = "cutup Preferences.dat";

// The stored part of the Settings record; made with no values, the defaults.
struct PreferenceValues {
    std::int16_t mashCount = kDefaultMashCount;
    std::int16_t mashRatio = kDefaultMashRatio;
    std::string spaceSymbol {kDefaultSpaceSymbol}; // UTF-8

    bool operator==(const PreferenceValues&) const = default;
};

// Either layout; nullopt when the text ends before a field begins or a number is
// out of range. A number field that holds no number reads as 0.
std::optional<PreferenceValues> parsePreferences(std::string_view utf8Text);
// Written once, when the file is missing: 47,23,"a" CR LF.
std::string createdLayout(const PreferenceValues& values);
// Written at every exit: each number with a sign position and a trailing blank,
// the text bare, the fields directly after each other: " 47  23 a" CR LF.
std::string savedLayout(const PreferenceValues& values);

} // namespace glossmill
