// What a program does when its command line asks for no window: the help, the
// version, a refused command line, the text filter and the list of recovery
// copies; and for --recover, the finding of the newest copy. runEdition calls
// this first, so none of it waits for Qt or a display.
#pragma once

#include "commandline/command_line.h"
#include "commandline/text_filter.h"

#include <optional>

namespace glossmill {

// The exit status of what line asks for; nullopt when it asks for the window.
// A refusal gets its reason and the usage on streams.errors and status 2. For
// --recover the newest recovery copy becomes line.documentToOpen; where none is
// kept, that is said on streams.errors and the status is 1.
std::optional<int> runWithoutWindow(
    const ProgramInfo& program, CommandLine& line, const FilterStreams& streams = {});

} // namespace glossmill
