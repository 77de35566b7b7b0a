// Test support for a program on an X display of its own: a private X server, and
// an X client that finds the program's windows.
#pragma once

#include <xcb/xcb.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glossmill::testing {

// An Xvfb on a display number that it picks itself.
class PrivateDisplay {
public:
    PrivateDisplay();
    // Ends the server if it still runs.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False when no Xvfb could be started (none installed).
    bool running() const { return m_server > 0; }
    // ":N"
    const std::string& name() const { return m_name; }
    // Ends the server the way a crash or the end of the session does: every
    // client's connection breaks.
    void end();

private:
    pid_t m_server = -1;
    std::string m_name;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return m_connection != nullptr; }

    // The mapped top-level windows of a process.
    std::vector<xcb_window_t> windowsOf(pid_t pid);

private:
    xcb_atom_t atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
};

} // namespace glossmill::testing
