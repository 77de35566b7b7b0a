// Test support for a program on a Wayland compositor of its own: a headless
// sway in a runtime folder of its own, and the desktop's tools that focus the
// program's window (swaymsg), type into it as a keyboard does (wtype) and read
// and set the clipboard (wl-paste, wl-copy).
//
// A headless compositor has no keyboard of its own, and each wtype brings one
// for as long as it runs: a window would gain the keyboard with every key typed
// and lose it right after, and Qt runs a shortcut only in a window it already
// knows to be active. So one virtual keyboard stays for the compositor's life,
// as a desktop's keyboard does.
#pragma once

#include "program/testing/program_run.h"
#include "textfiles/testing/file_bytes.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glossmill::testing {

class PrivateCompositor {
public:
    PrivateCompositor();
    // Ends the compositor, and with it every client still connected.
    ~PrivateCompositor();
    PrivateCompositor(const PrivateCompositor&) = delete;
    PrivateCompositor& operator=(const PrivateCompositor&) = delete;

    // Empty once the compositor takes clients; else why it does not (a tool
    // missing, or sway did not start).
    const std::string& failure() const { return m_failure; }
    // The full path of its socket, for WAYLAND_DISPLAY.
    std::string socketPath() const { return m_runtime.path(m_socketName); }

    // Gives the keyboard to the window of a process once it shows one; false
    // when none came.
    bool focusWindowOf(pid_t pid);
    // Types keys into the focused window, as wtype takes them ({"-k", "F6"}, or
    // {"-M", "ctrl", "s", "-m", "ctrl"} for Ctrl+S), until done() holds: again
    // after each second without it, as a window that has only just been given
    // the keyboard may not yet be active for Qt. False when done() never holds.
    bool typeUntil(const std::vector<std::string>& keys, const std::function<bool()>& done);
    // The clipboard's text; nullopt when the clipboard is empty.
    std::optional<std::string> clipboard();
    // Puts text on the clipboard, served by a client of the test's own until
    // another takes the clipboard or the compositor ends.
    void copy(const std::string& text);

private:
    RunResult run(const std::string& tool, const std::vector<std::string>& arguments);
    std::vector<std::string> clientEnvironment() const;
    bool start();

    TemporaryFolder m_runtime;
    std::string m_failure;
    pid_t m_sway = -1;
    std::string m_socketName;
    std::string m_ipcSocket;
    std::optional<ProgramRun> m_keyboard;
    std::optional<ProgramRun> m_copier;
};

} // namespace glossmill::testing
