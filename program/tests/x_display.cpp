/*
 * Starts a private Xvfb and drives windows on it over xcb for tests. PrivateDisplay forks Xvfb,
 * learns the display number it picks through a pipe, and kills and reaps it in end(). XClient
 * connects to such a display by name and answers questions about windows with raw requests whose
 * malloc'd replies it frees through Owned. Actions that need a server timestamp get one from
 * serverTime(), which changes a property on a hidden window of the client's own and waits for the
 * notification. That window, made on first use by ownWindow(), also owns selections and receives
 * clipboard conversions, and waitForEvent drops events of other types while it waits.
 */
#include "x_display.h"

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
// Wraps a malloc'd xcb reply or event so std::free releases it at scope end; a null pointer gives
// an empty owner, which callers test before use.
template<typename T> Owned<T> own(T* p)
{
    return Owned<T>(p, &std::free);
}

// Xvfb's -displayfd argument below names this descriptor, so the child must put the pipe's write
// end exactly here.
constexpr int kDisplayFd = 3;

} // namespace

PrivateDisplay::PrivateDisplay(LastClientGone lastClientGone)
{
    // With Reset this null ends execlp's argument list early, so Xvfb runs without -terminate;
    // with End the option is the last argument.
    const char* const atLastClient = lastClientGone == LastClientGone::End ? "-terminate" : nullptr;
    int pipeFds[2];
    // Both ends close on exec, so Xvfb inherits only the copy the child makes at descriptor 3;
    // when no pipe can be made, m_server stays -1 and running() is false.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    m_server = ::fork();
    if (m_server == 0) {
        // dup2 onto the same number would leave close-on-exec set, so when the write end already
        // is 3 the flag is cleared instead; dup2 onto another number gives a copy without it.
        if (pipeFds[1] == kDisplayFd)
            ::fcntl(kDisplayFd, F_SETFD, 0);
        else
            ::dup2(pipeFds[1], kDisplayFd);
        // Xvfb's own output goes to /dev/null so it does not mix into the test's output.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten",
            "tcp", atLastClient, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    // Polls in 100 ms steps so the deadline is checked even while Xvfb stays silent.
    pollfd ready {pipeFds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[16];
        // End of file, as when exec failed and the child exited, stops the loop at once.
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // Without a full line the server is killed and reaped, leaving running() false and name()
    // empty.
    if (number.find('\n') == std::string::npos) {
        end();
        return;
    }
    // A line "5\n" from Xvfb gives the name ":5".
    m_name = ':' + number.substr(0, number.find('\n'));
}

PrivateDisplay::~PrivateDisplay()
{
    end();
}

void PrivateDisplay::end()
{
    // Covers a failed fork and a second call, such as the destructor after an explicit end(); the
    // reset to -1 below makes later calls do nothing.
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
    // xcb_connect returns a connection object even on failure, and it must still be disconnected;
    // m_connection then stays null and connected() is false.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    // Only the first screen is used.
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

XClient::~XClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XClient::atom(const char* name)
{
    // With only_if_exists 0 the server creates the atom when it is new; XCB_ATOM_NONE comes only
    // when no reply came.
    auto reply = own(xcb_intern_atom_reply(m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}

std::vector<std::uint32_t> XClient::cardinals(xcb_window_t window, const char* property)
{
    // Fetches up to 16 32-bit values of type CARDINAL; a missing property, or one of another
    // format, gives an empty vector.
    auto reply = own(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_CARDINAL, 0, 16),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    // The value length is in bytes, so dividing by 4 gives the count: the 16 bytes of
    // _NET_FRAME_EXTENTS become 4 values.
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(
        values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void XClient::collectWindows(
    xcb_window_t parent, pid_t pid, int depth, std::vector<xcb_window_t>& found)
{
    // Checks each viewable child of parent for a _NET_WM_PID equal to pid; a child that does not
    // match is searched one level deeper while depth exceeds 1, and a matching child's own
    // children are not searched.
    auto tree
        = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = own(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        // An unviewable window is skipped together with everything below it.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // Only a property holding exactly one value, the pid, counts.
        if (cardinals(children[i], "_NET_WM_PID") == std::vector {static_cast<std::uint32_t>(pid)})
            found.push_back(children[i]);
        else if (depth > 1)
            collectWindows(children[i], pid, depth - 1, found);
    }
}

std::vector<xcb_window_t> XClient::windowsOf(pid_t pid)
{
    std::vector<xcb_window_t> found;
    // A window manager puts each window into a frame of its own.
    collectWindows(m_screen->root, pid, 2, found);
    return found;
}

bool XClient::windowManagerFrames()
{
    // Maps a 10x10 window of the client's own and reports whether something reparents it away from
    // the root; the probe is destroyed either way, and false means waitUntil gave up first.
    const xcb_window_t probe = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_screen->root, 0, 0, 10, 10, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(m_connection, probe);
    xcb_flush(m_connection);
    const bool framed = waitUntil([&] {
        auto tree
            = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, probe), nullptr));
        return tree && tree->parent != m_screen->root;
    });
    xcb_destroy_window(m_connection, probe);
    xcb_flush(m_connection);
    return framed;
}

std::optional<FrameExtents> XClient::frameExtents(xcb_window_t window)
{
    // Exactly four values are needed, taken in the property's order left, right, top, bottom.
    const std::vector<std::uint32_t> values = cardinals(window, "_NET_FRAME_EXTENTS");
    if (values.size() != 4)
        return std::nullopt;
    return FrameExtents {values[0], values[1], values[2], values[3]};
}

int XClient::height(xcb_window_t window)
{
    auto geometry = own(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // 0 when no reply came.
    return geometry ? geometry->height : 0;
}

std::optional<std::pair<int, int>> XClient::rowsOfColour(
    xcb_window_t window, int x, std::uint32_t rgb)
{
    const int rows = height(window);
    // Reads a one-pixel-wide column from row 0 down the window's whole height, in Z format with
    // all planes.
    auto image = own(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
            0, 1, static_cast<std::uint16_t>(rows), ~0U),
        nullptr));
    // Four bytes per row proves 32-bit pixels; any other length gives nullopt.
    if (!image || xcb_get_image_data_length(image.get()) != rows * 4)
        return std::nullopt;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    std::optional<std::pair<int, int>> found;
    for (int row = 0; row < rows; ++row) {
        // The top byte is masked off so only 0xRRGGBB is compared.
        if ((pixels[row] & 0xffffffU) != rgb)
            continue;
        // The pair keeps the first match and moves its second to each later one: matches at rows
        // 10, 11 and 40 give (10, 40), whatever the rows between hold.
        if (!found)
            found.emplace(row, row);
        found->second = row;
    }
    return found;
}

void XClient::focus(xcb_window_t window)
{
    // If the window goes away, focus reverts to the pointer's root.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

xcb_keycode_t XClient::keycodeOf(xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // Covers every keycode the server reports, min_keycode to max_keycode inclusive.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = own(xcb_get_keyboard_mapping_reply(m_connection,
        xcb_get_keyboard_mapping(
            m_connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // Only the first keysym of each keycode, at index code * keysyms_per_keycode, is compared; 0
    // means no key carries the keysym.
    for (int code = 0; code < count; ++code) {
        if (keysyms[code * mapping->keysyms_per_keycode] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
    return 0;
}

void XClient::typeKey(xcb_window_t window, std::uint16_t modifiers, xcb_keysym_t keysym)
{
    // One event serves both press and release, only response_type changing, so both carry the same
    // key, state and timestamp.
    xcb_key_press_event_t event {};
    event.detail = keycodeOf(keysym);
    event.time = serverTime();
    event.root = m_screen->root;
    event.event = window;
    event.child = XCB_NONE;
    event.same_screen = 1;
    event.state = modifiers;
    // Sent with propagate 0 straight to the window, each with the mask that matches its type.
    for (const std::uint8_t type : {std::uint8_t {XCB_KEY_PRESS}, std::uint8_t {XCB_KEY_RELEASE}}) {
        event.response_type = type;
        xcb_send_event(m_connection, 0, window,
            type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
            reinterpret_cast<const char*>(&event));
    }
    xcb_flush(m_connection);
}

void XClient::requestClose(xcb_window_t window)
{
    // A WM_PROTOCOLS client message with WM_DELETE_WINDOW and a server timestamp in its first two
    // words; an empty event mask delivers it to the client that created the window.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = serverTime();
    xcb_send_event(
        m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

xcb_window_t XClient::selectionOwner(const char* selection)
{
    auto reply = own(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(selection)), nullptr));
    // XCB_NONE both when nobody owns the selection and when no reply came.
    return reply ? reply->owner : XCB_NONE;
}

xcb_window_t XClient::ownWindow()
{
    // Made once and kept: an input-only 1x1 window that selects PropertyChange, so serverTime()
    // sees its notifications; it is also the selection owner and conversion requestor.
    if (m_window == XCB_NONE) {
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, 1, 1,
            0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    return m_window;
}

xcb_timestamp_t XClient::serverTime()
{
    // A property change is stamped with the server's time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, ownWindow(), atom("GLOSSMILL_CLOCK"),
        XCB_ATOM_STRING, 8, 0, nullptr);
    // Appending zero bytes still counts as a change, so a PropertyNotify stamped with the server's
    // time follows; when none comes in time, XCB_CURRENT_TIME is used.
    xcb_flush(m_connection);
    auto notify = own(waitForEvent(XCB_PROPERTY_NOTIFY));
    return notify ? reinterpret_cast<xcb_property_notify_event_t*>(notify.get())->time
                  : XCB_CURRENT_TIME;
}

bool XClient::ownClipboard()
{
    // The owner is read back because the server ignores a set whose time is earlier than the
    // selection's last change.
    xcb_set_selection_owner(m_connection, ownWindow(), atom("CLIPBOARD"), serverTime());
    return ownsClipboard();
}

bool XClient::ownsClipboard()
{
    // False before ownWindow() has made the window.
    return m_window != XCB_NONE && selectionOwner("CLIPBOARD") == m_window;
}

bool XClient::becomeClipboardManager()
{
    xcb_set_selection_owner(m_connection, ownWindow(), atom("CLIPBOARD_MANAGER"), serverTime());
    return selectionOwner("CLIPBOARD_MANAGER") == m_window;
}

std::optional<std::string> XClient::saveClipboardOnRequest()
{
    const xcb_atom_t saveTargets = atom("SAVE_TARGETS");
    // A request for any target but SAVE_TARGETS gives nullopt and no answer.
    Owned<xcb_generic_event_t> event = own(waitForEvent(XCB_SELECTION_REQUEST));
    if (!event)
        return std::nullopt;
    const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    if (request.target != saveTargets)
        return std::nullopt;

    // Qt can sleep through a request that comes while it waits for the answer
    // to its own (QTBUG-56456), so the request is made again until one is served.
    const xcb_atom_t saved = atom("GLOSSMILL_SAVED");
    // Each try waits 500 ms for SelectionNotify before converting again, until the overall
    // patience runs out.
    Owned<xcb_generic_event_t> notify = own<xcb_generic_event_t>(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!notify && std::chrono::steady_clock::now() < deadline) {
        // Converts CLIPBOARD as UTF8_STRING into GLOSSMILL_SAVED on the client's own window,
        // stamped with the request's time.
        xcb_convert_selection(
            m_connection, m_window, atom("CLIPBOARD"), atom("UTF8_STRING"), saved, request.time);
        xcb_flush(m_connection);
        notify = own(waitForEvent(XCB_SELECTION_NOTIFY, std::chrono::milliseconds(500)));
    }
    std::optional<std::string> text;
    // A property of None means the owner refused the conversion, leaving nullopt.
    if (notify && reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property != 0) {
        // Reads up to 1 << 20 32-bit units and deletes the property while reading it.
        auto property = own(xcb_get_property_reply(m_connection,
            xcb_get_property(
                m_connection, 1, m_window, saved, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
            nullptr));
        if (property)
            text.emplace(static_cast<const char*>(xcb_get_property_value(property.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
    }

    // The requestor is answered in every case, echoing its property, even when no text was
    // fetched.
    xcb_selection_notify_event_t answer {};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = request.property;
    // With an empty mask the event goes to the client that created the requestor window.
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char*>(&answer));
    xcb_flush(m_connection);
    return text;
}

xcb_generic_event_t* XClient::waitForEvent(std::uint8_t type, std::chrono::milliseconds patience)
{
    pollfd ready {xcb_get_file_descriptor(m_connection), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // Drains queued events before each poll; masking with 0x7f clears the bit that marks
        // events made by xcb_send_event, so those match too.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == type)
                return event;
            std::free(event);
        }
        // A broken connection, as after PrivateDisplay::end(), ends the wait at once.
        if (xcb_connection_has_error(m_connection))
            return nullptr;
        ::poll(&ready, 1, 100);
    }
    // The caller frees a returned event.
    return nullptr;
}

} // namespace glossmill::testing
