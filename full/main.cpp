#include "commandline/command_line.h"
#include "commandline/display_check.h"
#include "commandline/no_window.h"
#include "full/full_edition.h"
#include "full/qt_file_dialog.h"
#include "mainwindow/program.h"
#include "mainwindow/x_server.h"

#include <QFile>

namespace {

constexpr glossmill::ProgramInfo kProgram {"glossmill", GLOSSMILL_VERSION, true};

} // namespace

int main(int argc, char** argv)
{
    using namespace glossmill;
    // Before anything of Qt: --help, --version, the filter and the list of
    // recovery copies need no display.
    CommandLine line = parseCommandLine(kProgram, {argv, argv + argc});
    if (const std::optional<int> status = runWithoutWindow(kProgram, line))
        return *status;
    // Qt would abort, with no word of what is missing.
    if (const std::optional<int> status = refuseWithoutDisplay(kProgram, line, xServerAnswers))
        return *status;

    std::optional<DocumentToOpen> document;
    if (line.documentToOpen)
        document = {QFile::decodeName(line.documentToOpen->c_str()), line.recoverNewest};
    std::vector<char*> qtArguments = argumentPointers(line.windowArguments);
    return runProgram(static_cast<int>(qtArguments.size() - 1), qtArguments.data(), fullEdition(),
        std::make_unique<QtFileDialog>(), document);
}
