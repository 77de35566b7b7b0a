// The window manager's request to close a window, heard also while a modal
// dialog blocks the window: Qt drops such a request then, so a close box
// clicked during a long operation would do nothing at all. Heard on X11 (and
// XWayland); on other platforms the watch hears nothing.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

namespace glossmill {

class CloseRequestWatch final : public QAbstractNativeEventFilter {
public:
    // Watches window from now on; onRequest runs for each close request, from
    // the event loop, before Qt drops or delivers it.
    CloseRequestWatch(const QWidget& window, std::function<void()> onRequest);
    ~CloseRequestWatch() override;
    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& m_window;
    std::function<void()> m_onRequest;
    std::uint32_t m_protocols = 0; // the atoms WM_PROTOCOLS and WM_DELETE_WINDOW
    std::uint32_t m_deleteWindow = 0;
};

} // namespace glossmill
