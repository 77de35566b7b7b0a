// Test support for running the real programs as the desktop runs them: started
// in a folder of their own with what a launcher may hand down (blocked signals,
// a file-size limit), watched while they write, signalled and waited for. That
// folder is their home too, so that nothing they keep for the user (recovery
// copies) reaches the real one.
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

struct Launch {
    std::string folder;
    std::vector<std::string> arguments; // after the program's name
    // NAME=value, in place of the variable that the test has: XDG_STATE_HOME,
    // for one (HOME is the folder, and the test's own XDG_STATE_HOME is dropped).
    std::vector<std::string> environment;
    // Blocked when the program starts; a signal sent to it early stays pending.
    std::vector<int> blockedSignals;
    std::optional<rlim_t> fileSizeLimit;
    // ":N" for an X display; empty for Qt's offscreen platform.
    std::string display;
    // A Wayland compositor's socket (its full path) and the program's runtime
    // folder: the program then runs as in a Wayland session, where Qt makes it
    // a Wayland client, with display as the X server beside the compositor.
    std::string waylandDisplay;
    std::string runtimeFolder;
    // In a sanitizer build: false for a run that Qt ends with exit() while
    // everything stands, where a leak check would list what the libraries
    // (fontconfig, D-Bus) keep until the process is gone.
    bool leaksChecked = true;
};

class ProgramRun {
public:
    ProgramRun(const std::string& program, const Launch& launch);
    // Kills a program that is still running.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return m_pid; }
    void signal(int signal) const;
    // Whether the program has ended; it is then reaped.
    bool hasEnded();
    // How the program ended: "exit status 0", "killed by SIGTERM", ... or
    // "still running" after kPatience.
    std::string waitForEnd();

private:
    pid_t m_pid = -1;
    int m_status = 0;
};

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

// The full name of a program found on PATH; empty when there is none.
std::string findOnPath(const std::string& name);

// Checks condition every few milliseconds until it holds or kPatience is over.
bool waitUntil(const std::function<bool()>& condition);

} // namespace glossmill::testing
