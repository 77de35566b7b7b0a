/*
 * Gives a callback for the window manager's request to close one window. When constructed on X11
 * it looks up the WM_PROTOCOLS and WM_DELETE_WINDOW atoms once, then installs itself as a filter
 * on every native event of the application until destroyed. A client message naming both atoms and
 * addressed to the watched window runs the callback. No event is ever consumed; without XCB
 * support or an X11 connection the atoms stay at zero and the filter ignores everything.
 */
#include "lifetime/close_request_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef GLOSSMILL_WITH_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace glossmill {
namespace {

#ifdef GLOSSMILL_WITH_XCB
xcb_connection_t* x11Connection()
{
    // Null when there is no GUI application or it does not run on X11.
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // A blocking round trip to the X server. The reply is freed with free as XCB requires, and a
    // failed request gives XCB_ATOM_NONE.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}
#endif

} // namespace

CloseRequestWatch::CloseRequestWatch(const QWidget& window, std::function<void()> onRequest)
    : m_window(window)
    , m_onRequest(std::move(onRequest))
{
#ifdef GLOSSMILL_WITH_XCB
    // Without a connection both atoms keep their initial 0, which equals XCB_ATOM_NONE and turns
    // the filter off.
    if (xcb_connection_t* connection = x11Connection()) {
        m_protocols = atom(connection, "WM_PROTOCOLS");
        m_deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    }
#endif
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestWatch::~CloseRequestWatch()
{
    // The application object may already be gone if the watch outlives it.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool CloseRequestWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef GLOSSMILL_WITH_XCB
    if (m_protocols == XCB_ATOM_NONE || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client, as the window manager's close requests
    // are; masking it off lets them match.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // A close request carries WM_PROTOCOLS as its type and WM_DELETE_WINDOW in its first 32-bit
    // word. The window id check keeps requests for other windows, such as dialogs, from triggering
    // the callback.
    if (client->format == 32 && client->type == m_protocols
        && client->data.data32[0] == m_deleteWindow && client->window == m_window.internalWinId())
        m_onRequest();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    // Always false, so Qt still handles or drops the event as it would without the watch.
    return false;
}

} // namespace glossmill
