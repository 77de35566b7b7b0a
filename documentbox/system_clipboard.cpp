#include "documentbox/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#ifdef GLOSSMILL_WITH_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace glossmill {
namespace {

#ifdef GLOSSMILL_WITH_XCB
void giveUpX11Clipboard()
{
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    constexpr char kName[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom)
        return;
    xcb_set_selection_owner(connection, XCB_NONE, atom->atom, XCB_CURRENT_TIME);
    // A round trip: once it returns, the server has given the clipboard up, and
    // whatever any program asks from then on finds it empty.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
#endif

} // namespace

void emptySystemClipboard(QClipboard& clipboard)
{
#ifdef GLOSSMILL_WITH_XCB
    giveUpX11Clipboard();
#endif
    // Qt drops its own copy, if it holds one; on X11 the selection is already free.
    clipboard.clear();
}

} // namespace glossmill
