// Test support for a program on an X display of its own: a private X server, and
// an X client that finds the program's windows, types into them and stands in
// for the desktop's clipboard manager.
#pragma once

#include "program/testing/program_run.h"

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glossmill::testing {

// An Xvfb on a display number that it picks itself.
class PrivateDisplay {
public:
    // What the server does when its last client leaves: start afresh, as an X
    // server does by default, or end.
    enum class LastClientGone { Reset, End };

    explicit PrivateDisplay(LastClientGone lastClientGone = LastClientGone::Reset);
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

struct FrameExtents {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return m_connection != nullptr; }

    // The mapped top-level windows of a process, also those that a window
    // manager has put into a frame.
    std::vector<xcb_window_t> windowsOf(pid_t pid);
    // Whether a window manager frames the windows that are shown from now on:
    // one that has only just started may not yet. Waits for it to frame a
    // window of the client's own.
    bool windowManagerFrames();
    // What the window manager says its frame adds around the window.
    std::optional<FrameExtents> frameExtents(xcb_window_t window);
    // The window's own height, without a frame.
    int height(xcb_window_t window);
    // The first and the last row where the window's pixel column x has the
    // colour (0xRRGGBB); nullopt when it has it nowhere. Needs 32-bit pixels.
    std::optional<std::pair<int, int>> rowsOfColour(xcb_window_t window, int x, std::uint32_t rgb);
    void focus(xcb_window_t window);
    // Presses and releases a key with the modifiers held (XCB_MOD_MASK_CONTROL,
    // XCB_MOD_MASK_1 for Alt), as events sent to the window.
    void typeKey(xcb_window_t window, std::uint16_t modifiers, xcb_keysym_t keysym);
    // Asks the window's program to close it, as a window manager does when the
    // user clicks its close box (WM_DELETE_WINDOW).
    void requestClose(xcb_window_t window);
    xcb_window_t selectionOwner(const char* selection);

    // Owns CLIPBOARD, as a program does that has copied something.
    bool ownClipboard();
    bool ownsClipboard();

    // Owns CLIPBOARD_MANAGER, as the desktop's clipboard manager does.
    bool becomeClipboardManager();
    // Waits for a client's request to save the clipboard (SAVE_TARGETS), fetches
    // the clipboard's text from it and answers; nullopt when none came.
    std::optional<std::string> saveClipboardOnRequest();

private:
    xcb_atom_t atom(const char* name);
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* property);
    void collectWindows(
        xcb_window_t parent, pid_t pid, int depth, std::vector<xcb_window_t>& found);
    // The server's clock now. Qt owns a selection only with a real time (a
    // user's key carries one), so the keys sent here carry one too.
    xcb_timestamp_t serverTime();
    xcb_window_t ownWindow();
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym);
    // The next event of a type, others dropped; nullptr when none came in time.
    xcb_generic_event_t* waitForEvent(
        std::uint8_t type, std::chrono::milliseconds patience = kPatience);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_window = XCB_NONE;
};

} // namespace glossmill::testing
