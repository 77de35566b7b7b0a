#include "commandline/command_line.h"
#include "commandline/display_check.h"
#include "commandline/no_window.h"
#include "mainwindow/program.h"
#include "mainwindow/x_server.h"
#include "simple/simple_edition.h"

namespace {

constexpr glossmill::ProgramInfo kProgram {"glossmill-simple", GLOSSMILL_SIMPLE_VERSION, false};

} // namespace

int main(int argc, char** argv)
{
    using namespace glossmill;
    // Before anything of Qt: --help, --version and the list of recovery copies
    // need no display.
    CommandLine line = parseCommandLine(kProgram, {argv, argv + argc});
    if (const std::optional<int> status = runWithoutWindow(kProgram, line))
        return *status;
    // Qt would abort, with no word of what is missing.
    if (const std::optional<int> status = refuseWithoutDisplay(kProgram, line, xServerAnswers))
        return *status;

    std::vector<char*> qtArguments = argumentPointers(line.windowArguments);
    return runProgram(
        static_cast<int>(qtArguments.size() - 1), qtArguments.data(), simpleEdition());
}
