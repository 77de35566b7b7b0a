/*
 * Tells whether an X server accepts a connection on the named display by opening and at once
 * closing an XCB connection; without XCB, always yes.
 */
#include "mainwindow/x_server.h"

#ifdef GLOSSMILL_WITH_XCB
#include <xcb/xcb.h>
#endif

namespace glossmill {

bool xServerAnswers(const std::string& display)
{
#ifdef GLOSSMILL_WITH_XCB
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#else
    (void)display;
    return true;
#endif
}

} // namespace glossmill
