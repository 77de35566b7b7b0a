#include "commandline/no_window.h"

#include "commandline/output.h"

#include <csignal>

namespace glossmill {
namespace {

constexpr int kRefusedStatus = 2;

int print(const ProgramInfo& program, const FilterStreams& streams, const std::string& text)
{
    if (const int error = writeAll(streams.output, text); error != 0) {
        report(streams.errors, program.name, outputFailure(error));
        return 1;
    }
    return 0;
}

int refuse(const ProgramInfo& program, const FilterStreams& streams, const std::string& reason)
{
    const std::string name(program.name);
    writeAll(streams.errors,
        name + ": " + reason + "\n" + usage(program) + "Try '" + name + " --help' for more.\n");
    return kRefusedStatus;
}

} // namespace

std::optional<int> runWithoutWindow(
    const ProgramInfo& program, const CommandLine& line, const FilterStreams& streams)
{
    if (line.action == CommandLine::Action::OpenWindow)
        return std::nullopt;
    // Under a file-size limit (ulimit -f) a write past it must fail with EFBIG,
    // to be reported like any other failed write, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (line.action) {
    case CommandLine::Action::OpenWindow:
        return std::nullopt;
    case CommandLine::Action::ShowHelp:
        return print(program, streams, helpText(program));
    case CommandLine::Action::ShowVersion:
        return print(program, streams, versionText(program));
    case CommandLine::Action::RunFilter:
        return runTextFilter(program.name, line.filter, streams);
    case CommandLine::Action::Refuse:
        return refuse(program, streams, line.refusal);
    }
    return std::nullopt;
}

} // namespace glossmill
