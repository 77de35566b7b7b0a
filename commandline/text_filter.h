// The text filter behind --words and --mash: a text read as a document is read,
// cut up by the same engine functions as the window's scissors, and written out
// as UTF-8. It runs before any window would be built, and never opens one.
#pragma once

#include "commandline/command_line.h"
#include "preferences/preferences_format.h"
#include "preferences/settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill {

class CutUpState;
class MemoryEditBuffer;

// The numbers a cut-up runs with.
struct FilterSettings {
    CutUpMode mode = CutUpMode::Words;
    std::int16_t count = 0;
    std::int16_t ratio = 0; // mash only
};

// The options where given, the user's settings otherwise: the whole-word count
// box's starting value, and the mash's count and ratio from the preferences
// file as the window reads them at start (their defaults when the file is
// missing or unreadable). The file is only read, never created or written.
FilterSettings filterSettings(
    const FilterOptions& options, const std::string& preferencesPath = kPreferencesFileName);

// Cuts text up in place, exactly as a click on the scissors would leave it in
// the window given the same draws from state; or leaves it as it is and returns
// the window's message for an empty or short text (empty after a cut-up).
std::u32string_view cutUpInPlace(
    MemoryEditBuffer& text, const FilterSettings& settings, CutUpState& state);

// Where a filter run reads and writes; descriptors owned by the caller.
struct FilterStreams {
    int input = 0;
    int output = 1;
    int errors = 2;
};

// A whole run: reads options.input, cuts it up and writes the result to
// streams.output. Messages go to streams.errors, each line led by the program's
// name. Returns the exit status: 0, or 1 when the text cannot be read, is too
// short to cut up (nothing then reaches the output) or cannot be written.
int runTextFilter(
    std::string_view programName, const FilterOptions& options, const FilterStreams& streams);

} // namespace glossmill
