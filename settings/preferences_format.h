// The preferences file "cutup Preferences.dat": one line holding the mash pass
// count, the chunk ratio and the word-separator text. Pure text in and out, no
// file system, so that tests and the fuzzer feed it strings.
//
// Two layouts exist. The created layout (written once, when the file is missing)
// is 47,23,"a" CR LF. The saved layout (written at every exit) gives each number
// a sign position and a trailing blank and leaves the text bare:
// " 47  23 a" CR LF. The reader takes both, and hand-edited variations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossmill {

inline constexpr char kPreferencesFileName[] = "cutup Preferences.dat";

struct PreferenceValues {
    std::int16_t cutNumber = 47;
    std::int16_t cutLength = 23;
    std::string spaceSymbol = "a";  // UTF-8

    bool operator==(const PreferenceValues&) const = default;
};

// nullopt when the text ends before a field begins or a number is out of range.
std::optional<PreferenceValues> parsePreferences(std::string_view utf8Text);
std::string createdLayout(const PreferenceValues& values);
std::string savedLayout(const PreferenceValues& values);

}  // namespace glossmill
