// The options of both programs, read before any window exists. parseCommandLine()
// reads the arguments once and says what the program is to do. Qt's own options
// (-style, -platform, ...) are set apart, for the window's QApplication; anything
// else that looks like an option is refused, so a typing error never opens a
// window or cuts up a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill {

struct ProgramInfo {
    std::string_view name; // the installed program's file name
    std::string_view version;
    // Takes a FILE to open at start, --recover, and --words and --mash; the
    // simple edition has none of them.
    bool opensFiles = false;
};

enum class CutUpMode { Words, Mash };

// The options of a filter run, checked: each number is what the matching
// number box would hold for the text given. nullopt leaves the user's setting.
struct FilterOptions {
    CutUpMode mode = CutUpMode::Words;
    std::optional<std::int16_t> count {};
    std::optional<std::int16_t> ratio {}; // --mash only; 1 or more
    std::optional<std::uint64_t> seed {}; // nullopt: every run differs
    std::string input = "-"; // a file name, or "-" for standard input
};

struct CommandLine {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, RunFilter, ListRecoveryCopies, Refuse };
    Action action = Action::OpenWindow;
    // OpenWindow: the program's name, then Qt's options in their order.
    std::vector<std::string> windowArguments;
    // OpenWindow: the file to open once the window is shown.
    std::optional<std::string> documentToOpen;
    // OpenWindow: --recover, the newest recovery copy is to be opened instead.
    bool recoverNewest = false;
    FilterOptions filter; // RunFilter
    std::string refusal; // Refuse: what is wrong, in one line
};

// arguments as main() has them, the program's own name first.
CommandLine parseCommandLine(const ProgramInfo& program, const std::vector<std::string>& arguments);

// The lines that show how the program is called; part of the help, and shown
// under every refusal.
std::string usage(const ProgramInfo& program);
// Pointers to arguments' texts, with the null pointer that ends an argv, for
// handing windowArguments to QApplication; valid as long as arguments is.
std::vector<char*> argumentPointers(std::vector<std::string>& arguments);

// The value of one of Qt's options (such as "-platform") among windowArguments,
// the last one given, as Qt takes it; nullopt when it is not there.
std::optional<std::string> qtOptionValue(
    const std::vector<std::string>& windowArguments, std::string_view option);

// The whole --help text.
std::string helpText(const ProgramInfo& program);
// The --version line.
std::string versionText(const ProgramInfo& program);

} // namespace glossmill
