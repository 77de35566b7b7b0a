#include "mainwindow/program.h"

#include "look/fonts.h"
#include "mainwindow/edition.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_end.h"
#include "mainwindow/program_state.h"
#include "mainwindow/qt_translations.h"
#include "textfiles/recovery_copies.h"

#include <QApplication>
#include <QLocale>

namespace glossmill {

int runProgram(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog, const std::optional<DocumentToOpen>& documentToOpen)
{
    // First of all: the main window writes the preferences file while it is
    // built, and no signal may end the program between that and its way out.
    ProgramEnd programEnd;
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

} // namespace glossmill
