// The conversion that every number box goes through: the number at the start
// of a text, rounded to a whole 16-bit value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace glossmill {

// The blanks that a number box and the preferences file skip: space and tab.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The number at the start of text (optional sign, digits, optionally "." and more
// digits; leading blanks skipped; anything else ends it), rounded half to even.
// No digits gives 0. nullopt when the rounded value is outside -32768..32767.
std::optional<std::int16_t> numberFromText(std::string_view text);

// What a number box stores: numberFromText, with an out-of-range value held at
// the nearer bound and flagged so that the box can show it.
struct BoxNumber {
    std::int16_t value = 0;
    bool outOfRange = false;
};
BoxNumber boxNumberFromText(std::string_view text);

} // namespace glossmill
