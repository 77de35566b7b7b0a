// Test support: a built program run as a shell or a desktop runs it, in a
// working folder that is also its home, so that nothing it keeps for the user
// reaches the real one, with what a launcher may hand down and a display of the
// test's choosing. What it writes is collected in unnamed files, never in pipes,
// so a test cannot block on a full pipe. Linked by tests only.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glossmill::testing {

// Long enough for a loaded machine; reached only when something is broken.
inline constexpr std::chrono::seconds kPatience {60};

// Where the program may show a window.
enum class Display {
    // No display and no platform in the environment: what the program does
    // without a window is shown to need none.
    None,
    // Qt's offscreen platform.
    Offscreen,
    // The X server at Launch::xDisplay.
    X11,
    // As a desktop's Wayland session starts its programs, on the compositor at
    // Launch::waylandDisplay; Launch::xDisplay, if given, is an X server beside it.
    Wayland,
};

struct Launch {
    std::vector<std::string> arguments {}; // after the program's name
    std::optional<std::string> input {}; // its standard input; nullopt for /dev/null
    // Its working folder and home; empty: the test's own folder, and no home.
    std::string folder {};
    // NAME=value, in place of the variable that the test has. The test's own
    // display, platform, HOME and XDG_STATE_HOME, _CONFIG_HOME, _CACHE_HOME and
    // _DATA_HOME never reach the program.
    std::vector<std::string> environment {};
    // Where its standard output goes (such as /dev/full); empty to collect it.
    std::string outputFile {};
    // Blocked when the program starts; a signal sent to it early stays pending.
    std::vector<int> blockedSignals {};
    std::optional<rlim_t> fileSizeLimit {};
    Display display = Display::None;
    std::string xDisplay {}; // ":N"
    std::string waylandDisplay {}; // the compositor's socket, its full path
    std::string runtimeFolder {}; // the program's XDG_RUNTIME_DIR on Wayland
    // In a sanitizer build: false for a run that Qt ends with exit() while
    // everything stands, where a leak check would list what the libraries
    // (fontconfig, D-Bus) keep until the process is gone.
    bool leaksChecked = true;
};

struct RunResult {
    int exitStatus = -1; // the exit code, or 128 plus the signal that ended it
    std::string output;
    std::string errors;
};

// A started program; killed (SIGKILL) and reaped when dropped while it runs.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const Launch& launch);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return m_pid; }
    // Does nothing once the program has ended.
    void signal(int signal) const;
    // Whether the program has ended; it is then reaped.
    bool hasEnded();
    // Polls until the file exists and is not empty: true then, false once the
    // program has ended or the timeout has passed without it.
    bool waitForFile(const std::string& path, std::chrono::seconds timeout = kPatience);
    // How the program ended: "exit status 0", "killed by SIGTERM", ... or
    // "still running" after kPatience.
    std::string waitForEnd();
    // Waits for the end, however long it takes, and collects what was written.
    RunResult wait();
    // Ends the program with SIGKILL unless it has ended, and waits for it.
    RunResult kill();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status; // once the program has ended
    int m_output = -1;
    int m_errors = -1;
    bool m_collectOutput = true;
};

RunResult runToEnd(const std::string& program, const Launch& launch);

// Counts the writes of each file in a folder, as the programs write their files
// where they may: a new file put in place under the name, by a rename or a new
// link. (Closing a file after opening it for writing says nothing: the writer
// may open the old file only to look at it.)
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits for one more write of name; false when none came in time.
    bool waitForWrite(const std::string& name);
    // The writes of name so far.
    int writes(const std::string& name);

private:
    void take(int timeoutMs);

    int m_fd = -1;
    std::map<std::string, int> m_writes;
};

// The strings as execve() takes them: pointers into them, then a null pointer.
std::vector<char*> execPointers(std::vector<std::string>& strings);

// The full name of a program found on PATH; empty when there is none.
std::string findOnPath(const std::string& name);

// Checks condition every few milliseconds until it holds or the timeout is over.
bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = kPatience);

} // namespace glossmill::testing
