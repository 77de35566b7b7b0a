#include "program/run_edition.h"

#include "commandline/command_line.h"
#include "commandline/display_check.h"
#include "commandline/no_window.h"
#include "lifetime/qt_process_end.h"
#include "look/fonts.h"
#include "mainwindow/edition.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_state.h"
#include "program/x_server.h"
#include "textfiles/recovery_copies.h"
#include "widgets/qt_translations.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace glossmill {
namespace {

// Under a file-size limit (ulimit -f) a write past it fails with EFBIG and is
// reported as any other failed write, by the filter and the window alike,
// instead of killing the process half-way through.
void ignoreFileSizeSignal()
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// A file to open as File > Open would open it, once the window is shown.
struct DocumentToOpen {
    QString name;
    // A recovery copy opens as a text that has no file of its own yet.
    bool recoveryCopy = false;
};

int runWindow(int argc, char** argv, const Edition& edition, std::unique_ptr<FileDialog> fileDialog,
    const std::optional<DocumentToOpen>& documentToOpen)
{
    // First of all: the main window writes the preferences file while it is
    // built, and no signal may end the program between that and its way out.
    QtProcessEnd programEnd;
    programEnd.adoptApplication(std::make_unique<QApplication>(argc, argv));
    QApplication::setApplicationName(edition.programName);
    QApplication::setApplicationVersion(edition.version);
    QApplication::setOrganizationName(QStringLiteral("Quorvane Software"));
    QGuiApplication::setDesktopFileName(edition.programName);
    ui::installFontSubstitutions();
    installQtTranslations(QLocale::system());

    ProgramState state;
    QtMessageBox messageBox;
    std::optional<RecoveryCopies> recoveryCopies;
    if (const std::optional<std::string> folder = recoveryFolderForWriting())
        recoveryCopies.emplace(*folder);
    MainWindow window(edition, state,
        {programEnd, messageBox, fileDialog.get(), {},
            recoveryCopies ? &*recoveryCopies : nullptr});
    programEnd.connectExitPath([&window] { window.savePreferencesAndQuit(); });

    window.show();
    if (documentToOpen) {
        // From the event loop, as the Open command runs: a failure's warning then
        // shows over the window.
        QMetaObject::invokeMethod(
            &window,
            [&window, document = *documentToOpen] {
                if (document.recoveryCopy)
                    window.openRecoveryCopy(document.name);
                else
                    window.openDocument(document.name);
            },
            Qt::QueuedConnection);
    }
    return QApplication::exec();
}

} // namespace

int runEdition(
    int argc, char** argv, const Edition& edition, std::unique_ptr<FileDialog> fileDialog)
{
    ignoreFileSizeSignal();
    const bool opensFiles = offers(edition, Command::Open);
    if (opensFiles && !fileDialog) {
        std::fputs("An edition that offers Open needs a file dialog.\n", stderr);
        std::abort();
    }
    const std::string name = edition.programName.toStdString();
    const std::string version = edition.version.toStdString();
    const ProgramInfo program {name, version, opensFiles};

    // Before anything of Qt: --help, --version, the filter and the list of
    // recovery copies need no display.
    CommandLine line = parseCommandLine(program, {argv, argv + argc});
    if (const std::optional<int> status = runWithoutWindow(program, line))
        return *status;
    // Qt would abort, with no word of what is missing.
    if (const std::optional<int> status = refuseWithoutDisplay(program, line, xServerAnswers))
        return *status;

    std::optional<DocumentToOpen> document;
    if (line.documentToOpen)
        document = {QFile::decodeName(line.documentToOpen->c_str()), line.recoverNewest};
    std::vector<char*> qtArguments = argumentPointers(line.windowArguments);
    return runWindow(static_cast<int>(qtArguments.size() - 1), qtArguments.data(), edition,
        std::move(fileDialog), document);
}

} // namespace glossmill
