/*
 * Starts a private Xvfb in a forked child and learns the display number it picks through a pipe.
 * An xcb client on that display then lists the viewable top-level windows whose _NET_WM_PID names
 * a process. PrivateDisplay owns the server until end() or its destructor stops and reaps it.
 * windowsOf uses the connection unchecked, so call it only when connected() is true.
 */
#include "x_display.h"

#include "program_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace glossmill::testing {
namespace {

// xcb hands out replies and events that the caller frees.
template<typename T> using Owned = std::unique_ptr<T, decltype(&std::free)>;
// Pairs a reply with std::free, so every early return or loop turn frees it.
template<typename T> Owned<T> own(T* p)
{
    return Owned<T>(p, &std::free);
}

// Xvfb's -displayfd names this descriptor, and the child makes the pipe's write end appear there.
constexpr int kDisplayFd = 3;

} // namespace

PrivateDisplay::PrivateDisplay()
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    m_server = ::fork();
    if (m_server == 0) {
        // A write end already at 3 would keep its close-on-exec flag through a no-op dup2, so the
        // flag is cleared by hand; otherwise dup2 makes a copy without it.
        if (pipeFds[1] == kDisplayFd)
            ::fcntl(kDisplayFd, F_SETFD, 0);
        else
            ::dup2(pipeFds[1], kDisplayFd);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten",
            "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready {pipeFds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Reads until a newline arrives or kPatience runs out; polling in 100 ms slices lets the
    // deadline be checked while the server stays silent.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        // End of file or a read error means nothing more will come.
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // With no full line in time, the server is stopped, so running() is false and name() stays
    // empty.
    if (number.find('\n') == std::string::npos) {
        end();
        return;
    }
    // For a reply of "99\n" the name is ":99".
    m_name = ':' + number.substr(0, number.find('\n'));
}

PrivateDisplay::~PrivateDisplay()
{
    end();
}

void PrivateDisplay::end()
{
    // There is nothing to stop when pipe or fork failed, or after an earlier end().
    if (m_server <= 0)
        return;
    ::kill(m_server, SIGTERM);
    ::waitpid(m_server, nullptr, 0);
    m_server = -1;
}

XClient::XClient(const std::string& display)
{
    // An empty name would reach the display of the session the tests run in.
    if (display.empty())
        return;
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

XClient::~XClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XClient::atom(const char* name)
{
    auto reply = own(xcb_intern_atom_reply(m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}

std::vector<xcb_window_t> XClient::windowsOf(pid_t pid)
{
    std::vector<xcb_window_t> found;
    // Only the root's direct children are looked at, which are the top-level windows.
    auto tree = own(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr));
    if (!tree)
        return found;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = own(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto property = own(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        // The property must hold exactly one 32-bit CARDINAL, four bytes, equal to the pid.
        if (property && xcb_get_property_value_length(property.get()) == 4
            && *static_cast<std::uint32_t*>(xcb_get_property_value(property.get()))
                == static_cast<std::uint32_t>(pid))
            found.push_back(children[i]);
    }
    return found;
}

} // namespace glossmill::testing
