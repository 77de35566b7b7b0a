// Whether the window has a display, judged from the command line and the
// environment as Qt would choose its platform, before Qt is asked.
#include "commandline/display_check.h"
#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glossmill::testing {
namespace {

const ProgramInfo kFull {"glossmill", "9.8", true};
const ProgramInfo kSimple {"glossmill-simple", "7.6", false};

// A socket file: one that a compositor listens on, or one that a compositor
// left behind when it ended.
class UnixSocket {
public:
    // Binds a Unix stream socket at path. A listening one keeps its descriptor open with a backlog
    // of 4, standing for a running compositor. Otherwise the descriptor is closed right after the
    // bind, so the socket file stays on disk with nothing listening behind it.
    UnixSocket(const std::string& path, bool listening)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // At most sizeof sun_path - 1 characters are copied, so the last byte keeps the zero from
        // the {} initialisation and the path stays terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (listening)
            EXPECT_EQ(::listen(m_fd, 4), 0);
        else
            ::close(std::exchange(m_fd, -1));
    }
    ~UnixSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copies are refused because two objects would close the same descriptor.
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

private:
    int m_fd = -1;
};

class DisplayCheckTest : public ::testing::Test {
protected:
    // An environment value of "@" becomes the test's folder, and "@x" becomes x inside it. The
    // bare program name becomes the first argument. The lookup reads variables only from the map,
    // and treats ":0" as the only display where an X server answers. Returns missingDisplay's
    // result: nullopt when the window may go ahead, otherwise its one-line message.
    std::optional<std::string> check(const ProgramInfo& program,
        std::map<std::string, std::string> environment, std::vector<std::string> arguments = {})
    {
        for (auto& [name, value] : environment) {
            if (value == "@")
                value = m_folder.path();
            else if (value.starts_with("@"))
                value = m_folder.path(value.substr(1));
        }
        arguments.insert(arguments.begin(), std::string(program.name));
        const DisplayLookup lookup {
            [&](const char* name) -> std::optional<std::string> {
                const auto found = environment.find(name);
                if (found == environment.end())
                    return std::nullopt;
                return found->second;
            },
            [](const std::string& display) { return display == ":0"; },
        };
        return missingDisplay(program, arguments, lookup);
    }

    // m_folder is declared first so that it exists before the sockets made inside it are bound,
    // and it is destroyed after they are closed.
    TemporaryFolder m_folder;
    // "wayland-0" has a compositor listening, and "wayland-9" is a socket file whose compositor
    // has ended.
    UnixSocket m_compositor {m_folder.path("wayland-0"), true};
    UnixSocket m_endedCompositor {m_folder.path("wayland-9"), false};
};

// In each of these cases missingDisplay is expected to give nullopt. An explicit -platform or
// --platform wins over QT_QPA_PLATFORM. offscreen, minimal and vnc need no display. A platform
// value may carry ":arguments" after its name. With "xcb;wayland" and no DISPLAY, the window still
// goes ahead through the listening "wayland-0" in XDG_RUNTIME_DIR. A WAYLAND_SOCKET passes with no
// socket file to check.
TEST_F(DisplayCheckTest, theWindowGoesAheadWhereQtFindsADisplayOrNeedsNone)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment; // "@x" is x in the test's folder
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"an X server at DISPLAY", {{"DISPLAY", ":0"}}, {}},
        {"an X server at -display", {}, {"-display", ":0"}},
        {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}},
        {"offscreen with its arguments", {{"QT_QPA_PLATFORM", "offscreen:configfile=a.json"}}, {}},
        {"minimal", {{"QT_QPA_PLATFORM", "minimal"}}, {}},
        {"vnc by -platform", {}, {"-platform", "vnc"}},
        {"-platform over QT_QPA_PLATFORM", {{"QT_QPA_PLATFORM", "xcb"}},
            {"-style", "fusion", "--platform", "offscreen"}},
        {"a Wayland session", {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", "@"}}, {}},
        {"a Wayland session without a compositor falls back to X11",
            {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"},
                {"XDG_RUNTIME_DIR", "@"}, {"DISPLAY", ":0"}},
            {}},
        {"Wayland at a full path",
            {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "@wayland-0"}}, {}},
        {"Wayland with EGL", {{"QT_QPA_PLATFORM", "wayland-egl"}, {"XDG_RUNTIME_DIR", "@"}}, {}},
        {"a Wayland connection handed down",
            {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}, {}},
        {"X11 first in a list, then Wayland",
            {{"QT_QPA_PLATFORM", "xcb;wayland"}, {"XDG_RUNTIME_DIR", "@"}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(kFull, c.environment, c.arguments), std::nullopt) << c.name;
    }
}

// Problems are listed in the order the platforms are tried and joined by "; ". For
// "wayland;xcb;;wayland-egl;", the second Wayland entry repeats the missing XDG_RUNTIME_DIR, which
// is named only once, and empty entries add nothing. A -display value replaces DISPLAY, so ":7" is
// reported even when DISPLAY is ":0".
TEST_F(DisplayCheckTest, withoutADisplayOneLineSaysWhatIsMissing)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string problems; // between the parentheses; "@" is the test's folder
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, "DISPLAY is not set"},
        {"an empty DISPLAY", {{"DISPLAY", ""}}, {}, "DISPLAY is not set"},
        {"an X server that does not answer", {{"DISPLAY", ":7"}}, {}, "no X server answers at :7"},
        {"-display over DISPLAY", {{"DISPLAY", ":0"}}, {"-display", ":7"},
            "no X server answers at :7"},
        {"-platform xcb over offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"},
            "DISPLAY is not set"},
        {"a compositor that has ended",
            {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"},
                {"XDG_RUNTIME_DIR", "@"}},
            {}, "no Wayland compositor at @/wayland-9"},
        {"a missing socket", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "@wayland-1"}},
            {}, "no Wayland compositor at @/wayland-1"},
        {"no runtime folder", {{"QT_QPA_PLATFORM", "wayland"}}, {},
            "XDG_RUNTIME_DIR, where the Wayland compositor would be, is not set"},
        {"a Wayland session with neither",
            {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"},
                {"XDG_RUNTIME_DIR", "@"}},
            {}, "no Wayland compositor at @/wayland-1; DISPLAY is not set"},
        {"each problem once", {{"QT_QPA_PLATFORM", "wayland;xcb;;wayland-egl;"}}, {},
            "XDG_RUNTIME_DIR, where the Wayland compositor would be, is not set; DISPLAY is not "
            "set"},
    };
    for (const Case& c : cases) {
        std::string problems = c.problems;
        // Only the first '@' is replaced; no expected text has more than one.
        if (const std::size_t at = problems.find('@'); at != std::string::npos)
            problems.replace(at, 1, m_folder.path());
        EXPECT_EQ(check(kFull, c.environment, c.arguments),
            "glossmill: no X11 or Wayland display for the window (" + problems
                + "); glossmill --words and --mash work without one")
            << c.name;
    }
}

// The simple edition ends its message differently: it needs a display itself, and it names the
// full program's --words and --mash as the way without one.
TEST_F(DisplayCheckTest, theSimpleEditionPointsToTheFilterOfTheFullOne)
{
    EXPECT_EQ(check(kSimple, {}),
        "glossmill-simple: no X11 or Wayland display for the window (DISPLAY is not set); "
        "glossmill-simple needs one, glossmill --words and --mash do not");
}

} // namespace
} // namespace glossmill::testing
