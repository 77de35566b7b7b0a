#include "program/x_server.h"

#ifdef GLOSSMILL_WITH_XCB
#include <xcb/xcb.h>
#endif

namespace glossmill {

bool xServerAnswers(const std::string& display)
{
#ifdef GLOSSMILL_WITH_XCB
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    // Left open while the process lives. An X server whose last client leaves
    // starts afresh (or ends, with -terminate) and takes no connection
    // meanwhile: closed here, on a display with no other client, it would
    // refuse the one that Qt makes a moment later.
    [[maybe_unused]] static xcb_connection_t* const kept = connection;
    return true;
#else
    (void)display;
    return true;
#endif
}

} // namespace glossmill
