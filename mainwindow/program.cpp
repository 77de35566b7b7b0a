#include "mainwindow/program.h"

#include "look/fonts.h"
#include "mainwindow/edition.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_end.h"
#include "mainwindow/program_state.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace glossmill {
namespace {

int g_signalSocket[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalSocket[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the program the way its Exit command does. The
// handler only writes a byte; the event loop picks it up.
void routeTerminationSignals(MainWindow& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSocket) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window,
        [&window] { window.savePreferencesAndQuit(); });
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int runProgram(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog, const std::optional<QString>& documentToOpen)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(edition.programName);
    QApplication::setApplicationVersion(edition.version);
    QApplication::setOrganizationName(QStringLiteral("Quorvane Software"));
    QGuiApplication::setDesktopFileName(edition.programName);
    ui::installFontSubstitutions();

    ProgramState state;
    const std::unique_ptr<ProcessEnd> processEnd = makeImmediateProcessEnd();
    QtMessageBox messageBox;
    MainWindow window(edition, state, {*processEnd, messageBox, fileDialog.get()});

    routeTerminationSignals(window);
    // The end of the desktop session quits the application.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
        [&window] { window.savePreferencesAndQuit(); });

    window.show();
    if (documentToOpen) {
        // From the event loop, as the Open command runs: a failure's warning then
        // shows over the window.
        QMetaObject::invokeMethod(
            &window, [&window, name = *documentToOpen] { window.openDocument(name); },
            Qt::QueuedConnection);
    }
    return QApplication::exec();
}

} // namespace glossmill
