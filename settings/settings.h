// The values the user sets, kept for the whole run, and the conversion that
// every number box goes through.
//
// Module1 is the program-lifetime state: main creates one and hands it to the
// windows; a test builds its own.
#pragma once

#include "engine/random_picks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossmill {

struct Settings {
    std::int16_t cutNumber = 0; // mash passes
    std::int16_t cutLength = 0; // mash chunk ratio
    std::int16_t wordCutNumber = 0; // whole-word passes, never stored
    std::string spaceSymbol; // UTF-8; shown, edited and stored only
};

struct Module1 {
    Module1() = default;
    explicit Module1(std::unique_ptr<UniformSource> generator)
        : cutUp(std::move(generator))
    {
    }

    Settings settings;
    CutUpState cutUp;
};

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
