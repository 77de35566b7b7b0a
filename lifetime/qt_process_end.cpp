#include "lifetime/qt_process_end.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace glossmill {
namespace {

constexpr std::array kRoutedSignals {SIGTERM, SIGINT, SIGHUP};

// A signal handler reaches nothing but globals; there is one QtProcessEnd at a time.
int g_signalSocket[2] = {-1, -1};
QtProcessEnd* g_programEnd = nullptr;
std::array<struct sigaction, kRoutedSignals.size()> g_previousRouted {};

void onRoutedSignal(int)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a byte that the event loop will see.
    [[maybe_unused]] const auto written = ::write(g_signalSocket[0], &byte, 1);
    errno = savedErrno;
}

void routeSignals()
{
    struct sigaction action { };
    action.sa_handler = onRoutedSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t routed;
    sigemptyset(&routed);
    for (std::size_t i = 0; i < kRoutedSignals.size(); ++i) {
        ::sigaction(kRoutedSignals[i], nullptr, &g_previousRouted[i]);
        // A hangup or interrupt ignored by the launcher (nohup, a background job
        // of a script) is meant not to end the program; it stays ignored.
        if (kRoutedSignals[i] != SIGTERM && g_previousRouted[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(kRoutedSignals[i], &action, nullptr);
        sigaddset(&routed, kRoutedSignals[i]);
    }
    // A launcher may hand its blocked signals down; a signal held back there
    // arrives now, into the socket.
    ::pthread_sigmask(SIG_UNBLOCK, &routed, nullptr);
}

// Keeps every event from the program's objects while the application object is
// destroyed: nothing of the program runs after its way out.
class EventBarrier final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent*) override { return true; }
};

// A text box puts its copy on the clipboard unrendered, and renders it only when
// another program asks for it, with the help of the fonts; at the hand-over to
// the clipboard manager the application object, and with it the fonts, is
// already gone, and Qt gives up the process. So the copy is rendered now. The
// primary selection is not handed over; it is given up instead, unrendered.
void renderClipboard(QClipboard& clipboard)
{
    if (clipboard.supportsSelection() && clipboard.ownsSelection())
        clipboard.clear(QClipboard::Selection);
    const QMimeData* held = clipboard.ownsClipboard() ? clipboard.mimeData() : nullptr;
    if (!held)
        return;
    auto rendered = std::make_unique<QMimeData>();
    for (const QString& format : held->formats())
        rendered->setData(format, held->data(format));
    clipboard.setMimeData(rendered.release());
}

} // namespace

QtProcessEnd::QtProcessEnd()
{
    g_programEnd = this;
    [[maybe_unused]] static const bool exitHooked = std::atexit(&QtProcessEnd::onProcessExit) == 0;
    // Without the socket the signals keep their default action: better than a
    // handler that has nowhere to leave its byte.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalSocket) == 0)
        routeSignals();
}

QtProcessEnd::~QtProcessEnd()
{
    m_routes.reset();
    if (g_signalSocket[0] >= 0) {
        for (std::size_t i = 0; i < kRoutedSignals.size(); ++i)
            ::sigaction(kRoutedSignals[i], &g_previousRouted[i], nullptr);
        ::close(g_signalSocket[0]);
        ::close(g_signalSocket[1]);
        g_signalSocket[0] = g_signalSocket[1] = -1;
    }
    g_programEnd = nullptr;
}

void QtProcessEnd::adoptApplication(std::unique_ptr<QCoreApplication> application)
{
    m_application = std::move(application);
}

void QtProcessEnd::connectExitPath(std::function<void()> exitPath)
{
    m_exitPath = std::move(exitPath);
    m_routes = std::make_unique<QObject>();
    if (g_signalSocket[1] >= 0) {
        auto* notifier
            = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, m_routes.get());
        QObject::connect(notifier, &QSocketNotifier::activated, m_routes.get(), [this] {
            takeSignalBytes();
            m_exitPath();
        });
    }
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_routes.get(),
        [this] { m_exitPath(); });
}

void QtProcessEnd::endProcess()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (m_processExiting)
        return;
    if (m_application) {
        // On X11 Qt hands the clipboard that the program owns to the clipboard
        // manager when the application object goes, and only then.
        if (qobject_cast<QGuiApplication*>(m_application.get()))
            renderClipboard(*QGuiApplication::clipboard());
        m_application->installEventFilter(new EventBarrier(m_application.get()));
        m_application.reset();
        std::fflush(nullptr);
    }
    std::_Exit(EXIT_SUCCESS);
}

void QtProcessEnd::onProcessExit()
{
    QtProcessEnd* end = g_programEnd;
    if (!end || !end->m_exitPath)
        return;
    end->m_processExiting = true;
    end->m_exitPath();
}

void QtProcessEnd::takeSignalBytes()
{
    // Every signal that came so far is answered by this one run of the exit path.
    char bytes[64];
    while (::read(g_signalSocket[1], bytes, sizeof bytes) > 0) { }
}

} // namespace glossmill
