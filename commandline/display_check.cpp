/*
 * Judges, before Qt starts, whether a platform Qt would try can reach a display. platformNames
 * builds the list of platforms in Qt's order, and missingDisplay walks it: the first X11 or
 * Wayland platform that finds a server, or the first platform of any other kind, ends the check
 * with nullopt. Otherwise each distinct problem is gathered into one line. refuseWithoutDisplay
 * supplies the process environment and writes that line to the error stream.
 */
#include "commandline/display_check.h"

#include "commandline/output.h"

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glossmill {
namespace {

// A variable set to the empty string counts as not set, so DISPLAY= falls through to the next
// source.
std::optional<std::string> nonEmpty(std::optional<std::string> value)
{
    if (value && value->empty())
        return std::nullopt;
    return value;
}

// The platform names Qt tries, in its order.
std::vector<std::string> platformNames(
    const std::vector<std::string>& windowArguments, const DisplayLookup& lookup)
{
    // Order of precedence: -platform, then a non-empty QT_QPA_PLATFORM, then the default, where a
    // Wayland session puts wayland before xcb.
    std::optional<std::string> names = qtOptionValue(windowArguments, "-platform");
    if (!names)
        names = nonEmpty(lookup.environment("QT_QPA_PLATFORM"));
    if (!names)
        names = lookup.environment("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
    std::vector<std::string> result;
    // Splits at ';' and runs once past the last separator, so "wayland;xcb" gives wayland then
    // xcb, while empty pieces such as the middle of "xcb;;wayland" are skipped.
    for (std::size_t start = 0; start <= names->size();) {
        std::size_t end = names->find(';', start);
        if (end == std::string::npos)
            end = names->size();
        // A platform may carry its own arguments: "offscreen:configfile=...".
        const std::string entry = names->substr(start, end - start);
        if (!entry.empty())
            result.push_back(entry.substr(0, entry.find(':')));
        start = end + 1;
    }
    return result;
}

// Empty when an X server answers, else why none does.
std::string x11Problem(const std::vector<std::string>& windowArguments, const DisplayLookup& lookup)
{
    // A -display given among Qt's options wins over DISPLAY.
    std::optional<std::string> display = nonEmpty(qtOptionValue(windowArguments, "-display"));
    if (!display)
        display = nonEmpty(lookup.environment("DISPLAY"));
    if (!display)
        return "DISPLAY is not set";
    if (lookup.xServerAnswers(*display))
        return {};
    return "no X server answers at " + *display;
}

// Whether a Wayland compositor listens at a socket's full path.
bool waylandCompositorAnswers(const std::string& socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path and its terminating null must fit in sun_path; a longer one cannot be connected to
    // and counts as no compositor.
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // The socket exists only to try the connection and is closed at once; SOCK_CLOEXEC keeps it
    // out of any child started meanwhile.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected
        = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Where the Wayland client library looks for the compositor.
std::string waylandProblem(const DisplayLookup& lookup)
{
    if (nonEmpty(lookup.environment("WAYLAND_SOCKET")))
        return {}; // a connection handed down by the launcher
    // A relative name, or the default wayland-0, is joined to XDG_RUNTIME_DIR, while an absolute
    // one is used as it is: WAYLAND_DISPLAY=wayland-1 with XDG_RUNTIME_DIR=/run/user/1000 gives
    // /run/user/1000/wayland-1.
    std::string path = nonEmpty(lookup.environment("WAYLAND_DISPLAY")).value_or("wayland-0");
    if (!path.starts_with('/')) {
        const std::optional<std::string> runtime = nonEmpty(lookup.environment("XDG_RUNTIME_DIR"));
        if (!runtime)
            return "XDG_RUNTIME_DIR, where the Wayland compositor would be, is not set";
        path = *runtime + "/" + path;
    }
    if (waylandCompositorAnswers(path))
        return {};
    return "no Wayland compositor at " + path;
}

} // namespace

std::optional<std::string> missingDisplay(const ProgramInfo& program,
    const std::vector<std::string>& windowArguments, const DisplayLookup& lookup)
{
    std::vector<std::string> problems;
    for (const std::string& platform : platformNames(windowArguments, lookup)) {
        std::string problem;
        if (platform == "xcb")
            problem = x11Problem(windowArguments, lookup);
        else if (platform.starts_with("wayland"))
            problem = waylandProblem(lookup);
        else
            return std::nullopt; // needs no display, or is Qt's to judge
        // The first platform that answers decides, as Qt would then use it.
        if (problem.empty())
            return std::nullopt;
        // The same problem is kept once, for instance when the list names xcb twice.
        if (std::find(problems.begin(), problems.end(), problem) == problems.end())
            problems.push_back(std::move(problem));
    }
    const std::string name(program.name);
    std::string line = name + ": no X11 or Wayland display for the window (";
    for (const std::string& problem : problems)
        line += (&problem == &problems.front() ? "" : "; ") + problem;
    // The closing hint depends on the edition: one that opens files points at its own filter
    // options, the simple one at glossmill's.
    line += program.opensFiles ? "); " + name + " --words and --mash work without one"
                               : "); " + name + " needs one, glossmill --words and --mash do not";
    return line;
}

std::optional<int> refuseWithoutDisplay(const ProgramInfo& program, const CommandLine& line,
    const std::function<bool(const std::string& display)>& xServerAnswers,
    const FilterStreams& streams)
{
    // Pairs the process environment with the caller's X server probe; a nullopt reason lets the
    // window go ahead.
    const std::optional<std::string> reason
        = missingDisplay(program, line.windowArguments, {processEnvironment, xServerAnswers});
    if (!reason)
        return std::nullopt;
    writeAll(streams.errors, *reason + "\n");
    return 1;
}

} // namespace glossmill
