/*
 * Carries out every command-line action that needs no window, and for --recover picks the file the
 * window is to open. runWithoutWindow dispatches on the parsed action, and each branch writes
 * through writeAll to the streams given. A failed write to the standard output is reported and
 * gives status 1, as does a missing recovery folder; a refused command line gives status 2.
 */
#include "commandline/no_window.h"

#include "commandline/output.h"
#include "textfiles/recovery_copies.h"

#include <array>
#include <ctime>

namespace glossmill {
namespace {

constexpr int kRefusedStatus = 2;

int print(const ProgramInfo& program, const FilterStreams& streams, const std::string& text)
{
    // A failed write is reported on the error stream, so output into a full disk or a closed pipe
    // still ends with status 1.
    if (const int error = writeAll(streams.output, text); error != 0) {
        report(streams.errors, program.name, outputFailure(error));
        return 1;
    }
    return 0;
}

int refuse(const ProgramInfo& program, const FilterStreams& streams, const std::string& reason)
{
    const std::string name(program.name);
    // Reason, usage and the hint to try --help go out in a single write.
    writeAll(streams.errors,
        name + ": " + reason + "\n" + usage(program) + "Try '" + name + " --help' for more.\n");
    return kRefusedStatus;
}

std::optional<RecoveryCopies> recoveryCopies(
    const ProgramInfo& program, const FilterStreams& streams)
{
    const std::optional<std::string> folder = recoveryFolder();
    // The missing folder is reported here, so both callers only need to return 1.
    if (!folder) {
        report(streams.errors, program.name,
            "no folder for recovery copies: neither XDG_STATE_HOME nor HOME is an absolute path");
        return std::nullopt;
    }
    return RecoveryCopies(*folder);
}

std::string localTime(std::time_t time)
{
    std::tm local {};
    std::array<char, 32> text {};
    // A time that cannot be converted shows as "?" instead of failing the whole list; the 32 bytes
    // hold the 19 characters of this format.
    if (::localtime_r(&time, &local) == nullptr
        || std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local) == 0)
        return "?";
    return text.data();
}

int listRecoveryCopies(const ProgramInfo& program, const FilterStreams& streams)
{
    const std::optional<RecoveryCopies> copies = recoveryCopies(program, streams);
    if (!copies)
        return 1;
    std::string list;
    // One line per copy: path, size in bytes and local modification time, separated by tabs, in
    // the order list() gives.
    for (const RecoveryCopy& copy : copies->list())
        list += copy.path + '\t' + std::to_string(copy.bytes) + '\t' + localTime(copy.modified)
            + '\n';
    return print(program, streams, list);
}

std::optional<int> chooseNewestCopy(
    const ProgramInfo& program, CommandLine& line, const FilterStreams& streams)
{
    const std::optional<RecoveryCopies> copies = recoveryCopies(program, streams);
    if (!copies)
        return 1;
    const std::vector<RecoveryCopy> kept = copies->list();
    if (kept.empty()) {
        report(streams.errors, program.name, "no recovery copy is kept in " + copies->folder());
        return 1;
    }
    // The first copy listed is taken as the newest, and the window then opens it as it would a
    // FILE argument.
    line.documentToOpen = kept.front().path;
    // nullopt lets runEdition go on to open the window.
    return std::nullopt;
}

} // namespace

std::optional<int> runWithoutWindow(
    const ProgramInfo& program, CommandLine& line, const FilterStreams& streams)
{
    // Only a plain window request returns at once; --recover still goes through the OpenWindow
    // case to pick its file.
    if (line.action == CommandLine::Action::OpenWindow && !line.recoverNewest)
        return std::nullopt;
    switch (line.action) {
    case CommandLine::Action::OpenWindow:
        return chooseNewestCopy(program, line, streams);
    case CommandLine::Action::ShowHelp:
        return print(program, streams, helpText(program));
    case CommandLine::Action::ShowVersion:
        return print(program, streams, versionText(program));
    case CommandLine::Action::RunFilter:
        return runTextFilter(program.name, line.filter, streams);
    case CommandLine::Action::ListRecoveryCopies:
        return listRecoveryCopies(program, streams);
    case CommandLine::Action::Refuse:
        return refuse(program, streams, line.refusal);
    }
    return std::nullopt;
}

} // namespace glossmill
