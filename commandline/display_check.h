// Whether the window has a display to show on, judged before Qt starts: Qt
// aborts with a core dump when it cannot connect, which tells a user nothing of
// what is missing.
#pragma once

#include "commandline/command_line.h"
#include "commandline/text_filter.h"
#include "textfiles/environment.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glossmill {

// What the check asks of the world around the program.
struct DisplayLookup {
    EnvironmentLookup environment;
    // Whether an X server takes a connection at a display name such as ":0".
    std::function<bool(const std::string& display)> xServerAnswers;
};

// The one line that says why the window cannot be shown, led by the program's
// name; nullopt when it can (or when Qt is to judge). windowArguments as in
// CommandLine. The platforms looked at are those Qt would try, in its order: the
// value of -platform, else QT_QPA_PLATFORM (a list, tried in turn), else X11,
// after Wayland in a Wayland session (XDG_SESSION_TYPE). X11 needs an X server
// that answers at -display or DISPLAY; Wayland a compositor at WAYLAND_DISPLAY
// (by default wayland-0 in XDG_RUNTIME_DIR). Any other platform (offscreen,
// minimal, vnc, ...) needs no display and is left to Qt.
std::optional<std::string> missingDisplay(const ProgramInfo& program,
    const std::vector<std::string>& windowArguments, const DisplayLookup& lookup);

// For runEdition, after the command line asked for the window: status 1, with
// the reason on streams.errors, when there is no display; nullopt otherwise.
std::optional<int> refuseWithoutDisplay(const ProgramInfo& program, const CommandLine& line,
    const std::function<bool(const std::string& display)>& xServerAnswers,
    const FilterStreams& streams = {});

} // namespace glossmill
