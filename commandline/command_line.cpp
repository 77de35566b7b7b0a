/*
 * Turns the program's argument list into a CommandLine: the action to take, a refusal reason, a
 * document to open, a recovery request, the filter's settings and the arguments kept for the
 * window. Parser reads the arguments once, from left to right, sorting each into a file, one of
 * the program's own options or one of Qt's. The first help, version, list or refusal ends the
 * reading; otherwise checkWhatWasRead judges the whole combination, and ProgramInfo::opensFiles
 * decides which options and forms are allowed at all. The rest of the file builds the usage, help
 * and version texts from the same ProgramInfo and limits, turns window arguments into a null-ended
 * char* array, and reads a Qt option's value back out of them.
 */
#include "commandline/command_line.h"

#include "preferences/number_text.h"
#include "preferences/preferences_format.h"
#include "preferences/settings.h"
#include "textfiles/recovery_copies.h"

#include <algorithm>
#include <array>
#include <limits>

namespace glossmill {
namespace {

using Action = CommandLine::Action;

// The options of QGuiApplication, QApplication and the X11 platform plugin, in
// Qt's own spelling: a single dash, though Qt takes a double one as well.
struct QtOption {
    // Spelled with a single dash; qtOption strips the extra dash from a double-dash argument
    // before comparing it with this name.
    std::string_view name;
    // When true, the next argument is this option's value and is kept with it, whatever it looks
    // like.
    bool takesValue;
};
// Matched against the whole argument, so "-style" matches here but "-style=x" only matches the
// prefix list below.
constexpr std::array kQtOptions = {
    QtOption {"-platform", true},
    QtOption {"-platformpluginpath", true},
    QtOption {"-platformtheme", true},
    QtOption {"-plugin", true},
    QtOption {"-qwindowgeometry", true},
    QtOption {"-qwindowicon", true},
    QtOption {"-qwindowtitle", true},
    QtOption {"-session", true},
    QtOption {"-style", true},
    QtOption {"-stylesheet", true},
    QtOption {"-display", true},
    QtOption {"-geometry", true},
    QtOption {"-title", true},
    QtOption {"-icon", true},
    QtOption {"-name", true},
    QtOption {"-visual", true},
    QtOption {"-reverse", false},
    QtOption {"-widgetcount", false},
    QtOption {"-testability", false},
    QtOption {"-nograb", false},
    QtOption {"-dograb", false},
};
// Options that Qt takes only as "-option=value".
constexpr std::array kQtValueOptions = {std::string_view("-style="),
    std::string_view("-stylesheet="), std::string_view("-qmljsdebugger=")};

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Characters as a text box counts them: a UTF-8 sequence is one.
std::size_t characterCount(std::string_view text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "é5", the bytes C3 A9
    // 35, counts 2.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Returns the matching entry, or for a "-option=value" form an entry named by its prefix that
// takes no further argument, since its value is already inside it.
std::optional<QtOption> qtOption(std::string_view argument)
{
    // Only one dash is removed, so "--platform" compares as "-platform".
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    for (const QtOption& option : kQtOptions) {
        if (argument == option.name)
            return option;
    }
    for (std::string_view prefix : kQtValueOptions) {
        if (argument.starts_with(prefix))
            return QtOption {prefix, false};
    }
    return std::nullopt;
}

// Only decimal digits are accepted: no sign, spaces or leading "+"; leading zeros are allowed
// within the 20-character limit.
std::optional<std::uint64_t> seedFromText(std::string_view text)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Stops before value * 10 + digit would pass 2^64 - 1: for "18446744073709551616" the last
        // step has value 1844674407370955161 and digit 6, and (max - 6) / 10 is
        // 1844674407370955160, so it is refused; with digit 5 the bound is 1844674407370955161 and
        // it passes.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// One Parser serves one call of parse; the arguments and ProgramInfo are held by reference and
// must outlive it.
class Parser {
public:
    Parser(const ProgramInfo& program, const std::vector<std::string>& arguments)
        : m_program(program)
        , m_arguments(arguments)
    {
        // The window's argument list starts with the program's own first argument, or the
        // edition's name when the list is empty.
        m_line.windowArguments.push_back(
            arguments.empty() ? std::string(program.name) : arguments.front());
    }

    CommandLine parse()
    {
        // m_next is shared with value and keepForQt, which take the following argument themselves,
        // so the loop resumes after whatever they took.
        for (m_next = 1; m_next < m_arguments.size() && !m_finished;) {
            const std::string& argument = m_arguments[m_next++];
            // A lone "-" counts as a file (standard input for the filter), and after "--" every
            // argument does, even one starting with a dash.
            if (m_onlyFiles || argument == "-" || !argument.starts_with('-'))
                m_files.push_back(argument);
            else if (argument == "--")
                m_onlyFiles = true;
            else
                readOption(argument);
        }
        // After help, version, the list or a refusal, nothing else is checked, so an earlier
        // refusal is never overwritten.
        if (!m_finished)
            checkWhatWasRead();
        return std::move(m_line);
    }

private:
    void readOption(const std::string& argument)
    {
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);

        // Exact matches come first, so "--recover=list" is accepted before the name-only check
        // refuses any other "--recover=" value, including an empty one.
        if (argument == "--help" || argument == "-h")
            finish(Action::ShowHelp);
        else if (argument == "--version")
            finish(Action::ShowVersion);
        else if (argument == "--recover=list")
            finish(Action::ListRecoveryCopies);
        else if (argument == "--recover")
            m_recover = true;
        else if (name == "--recover")
            refuse(
                "--recover takes no value but 'list', not " + quoted(argument.substr(equals + 1)));
        else if (m_program.opensFiles && (argument == "--words" || argument == "--mash"))
            chooseMode(argument);
        else if (m_program.opensFiles && name == "--count")
            m_count = value(argument, equals);
        else if (m_program.opensFiles && name == "--ratio")
            m_ratio = value(argument, equals);
        else if (m_program.opensFiles && name == "--seed")
            m_seed = value(argument, equals);
        else if (const auto option = qtOption(argument))
            keepForQt(argument, *option);
        else
            refuse("unknown option " + quoted(argument));
    }

    void chooseMode(const std::string& mode)
    {
        // Repeating the same mode is accepted; only the other mode is refused.
        if (m_mode && *m_mode != mode)
            return refuse("choose one of --words and --mash");
        m_mode = mode;
    }

    // The option's value: after its "=", or else the next argument, whatever it
    // looks like, so that "--count -1" means what it says.
    std::optional<std::string> value(const std::string& argument, std::size_t equals)
    {
        // "--count=" gives an empty value here, which boxValue later judges.
        if (equals != std::string::npos)
            return argument.substr(equals + 1);
        if (m_next < m_arguments.size())
            return m_arguments[m_next++];
        // The option stays unset, but the refusal has already ended the reading.
        refuse(argument + " needs a value");
        return std::nullopt;
    }

    // The argument is kept twice: in m_qtOptions only to refuse it later with a filter mode, and
    // in the window's arguments to pass on.
    void keepForQt(const std::string& argument, const QtOption& option)
    {
        m_qtOptions.push_back(argument);
        m_line.windowArguments.push_back(argument);
        // Qt takes the next argument as the value, whatever it looks like.
        if (option.takesValue && m_next < m_arguments.size())
            m_line.windowArguments.push_back(m_arguments[m_next++]);
    }

    // Order matters: file count and edition are checked before recovery, recovery before the
    // filter, so the first rule broken gives the message.
    void checkWhatWasRead()
    {
        if (m_files.size() > 1)
            return refuse("one FILE at most, not " + std::to_string(m_files.size()));
        if (!m_files.empty() && !m_program.opensFiles) {
            return refuse("cannot open " + quoted(m_files.front())
                + ": this edition has no Open; glossmill opens files");
        }
        if (m_recover)
            return checkRecover();
        // Without a mode the window opens; filter settings alone are refused instead of being
        // silently ignored.
        if (!m_mode) {
            if (m_count || m_ratio || m_seed)
                return refuse("--count, --ratio and --seed need --words or --mash");
            if (!m_files.empty())
                m_line.documentToOpen = m_files.front();
            return;
        }
        checkFilter();
    }

    void checkRecover()
    {
        if (!m_program.opensFiles) {
            return refuse("cannot open the newest recovery copy: this edition has no Open; "
                          "glossmill --recover opens it");
        }
        if (!m_files.empty())
            return refuse("--recover opens the newest recovery copy, not a FILE");
        if (m_mode || m_count || m_ratio || m_seed)
            return refuse("--recover opens the window; --words, --mash, --count, --ratio and "
                          "--seed are for the filter");
        m_line.recoverNewest = true;
    }

    void checkFilter()
    {
        // The filter has no window, so any Qt option with --words or --mash is a mistake; the
        // first one kept is named.
        if (!m_qtOptions.empty())
            return refuse(quoted(m_qtOptions.front()) + " is for the window, not for " + *m_mode);
        FilterOptions& filter = m_line.filter;
        filter.mode = *m_mode == "--mash" ? CutUpMode::Mash : CutUpMode::Words;
        // Checked before the count so that --ratio with --words is refused no matter what the
        // count is.
        if (m_ratio && filter.mode == CutUpMode::Words)
            return refuse("--ratio is for --mash only");
        // Held to the lengths of the number boxes, so that an option means
        // exactly what typing it into the box would.
        const int countLength
            = filter.mode == CutUpMode::Mash ? kMashCountBoxLength : kWordCountBoxLength;
        // boxValue has already set the refusal when it returns nothing, so returning here keeps
        // it.
        if (m_count && !(filter.count = boxValue("--count", *m_count, countLength)))
            return;
        if (m_ratio && !(filter.ratio = boxValue("--ratio", *m_ratio, kRatioBoxLength)))
            return;
        // Example: "--ratio 0" and "--ratio 0.4" come through boxValue as 0 and are refused here.
        if (filter.ratio && *filter.ratio < 1)
            return refuse("--ratio " + quoted(*m_ratio) + " gives " + std::to_string(*filter.ratio)
                + "; the ratio must come to 1 or more");
        if (m_seed && !(filter.seed = seedFromText(*m_seed)))
            return refuse("--seed " + quoted(*m_seed)
                + ": the seed is a whole number from 0 to 18446744073709551615");
        if (!m_files.empty())
            filter.input = m_files.front();
        // Only reached when every check passed, so RunFilter is never set together with a refusal.
        m_line.action = Action::RunFilter;
    }

    // What the number box would hold after text was typed into it; refused when
    // the box would not take that many characters.
    std::optional<std::int16_t> boxValue(
        std::string_view option, std::string_view text, int boxLength)
    {
        // The limit is in characters as counted above, so a non-ASCII character uses one place of
        // the box, not several.
        if (characterCount(text) > static_cast<std::size_t>(boxLength)) {
            refuse(std::string(option) + " " + quoted(text) + ": at most "
                + std::to_string(boxLength) + " characters, as in the number box");
            return std::nullopt;
        }
        const std::optional<std::int16_t> number = numberFromText(text);
        if (!number)
            refuse(std::string(option) + " " + quoted(text) + " is out of range");
        return number;
    }

    // Also ends the reading; a later refusal cannot follow because parse stops its loop once
    // m_finished is set.
    void refuse(std::string reason)
    {
        m_line.refusal = std::move(reason);
        finish(Action::Refuse);
    }

    void finish(Action action)
    {
        m_line.action = action;
        m_finished = true;
    }

    const ProgramInfo& m_program;
    const std::vector<std::string>& m_arguments;
    // Index of the next unread argument; index 0 is the program's own name and is never read as an
    // option or file.
    std::size_t m_next = 1;
    bool m_onlyFiles = false;
    // Set by finish; stops the loop in parse and skips checkWhatWasRead.
    bool m_finished = false;
    bool m_recover = false;
    std::vector<std::string> m_files;
    std::optional<std::string> m_mode; // "--words" or "--mash"
    std::vector<std::string> m_qtOptions;
    std::optional<std::string> m_count;
    std::optional<std::string> m_ratio;
    std::optional<std::string> m_seed;
    CommandLine m_line;
};

} // namespace

CommandLine parseCommandLine(const ProgramInfo& program, const std::vector<std::string>& arguments)
{
    return Parser(program, arguments).parse();
}

// Returns pointers into the strings' own buffers, followed by a null entry as an argv array needs;
// they stay valid only while arguments is not resized, reassigned or destroyed.
std::vector<char*> argumentPointers(std::vector<std::string>& arguments)
{
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Finds the value given to a value-taking Qt option; option must use the single-dash spelling of
// kQtOptions, while the arguments may use either.
std::optional<std::string> qtOptionValue(
    const std::vector<std::string>& windowArguments, std::string_view option)
{
    std::optional<std::string> value;
    // Index 0 is the program name and is skipped.
    for (std::size_t i = 1; i < windowArguments.size(); ++i) {
        const std::optional<QtOption> known = qtOption(windowArguments[i]);
        // An option at the very end has no value and is passed over.
        if (!known || !known->takesValue || i + 1 == windowArguments.size())
            continue;
        if (known->name == option)
            value = windowArguments[i + 1];
        // The value is skipped too, so a value that looks like an option, as in "-title
        // -platform", is not read as one; a later repeat of the option overrides an earlier one.
        ++i;
    }
    return value;
}

std::string usage(const ProgramInfo& program)
{
    const std::string name(program.name);
    // An edition without Open has no file, recovery or filter forms.
    if (!program.opensFiles)
        return "Usage: " + name + " [QT-OPTION]...\n" + "  or:  " + name + " --recover=list\n";
    return "Usage: " + name + " [QT-OPTION]... [FILE]\n" + "  or:  " + name
        + " [QT-OPTION]... --recover\n" + "  or:  " + name + " --recover=list\n" + "  or:  " + name
        + " --words [--count N] [--seed S] [FILE]\n" + "  or:  " + name
        + " --mash [--count N] [--ratio R] [--seed S] [FILE]\n";
}

std::string helpText(const ProgramInfo& program)
{
    const std::string preferences = std::string("\"") + kPreferencesFileName + "\"";
    const auto number = [](auto value) { return std::to_string(value); };
    std::string text = usage(program) + "\n";
    if (program.opensFiles) {
        text += "Opens the Glossmill window, with the text of FILE in it when one is given.\n"
                "\n"
                "With --words or --mash, cuts up the text of FILE (standard input when FILE\n"
                "is missing or -) with no window, and writes the result to standard output:\n"
                "  --words      cut up by whole words, as the green scissors do: each pass\n"
                "               moves one space-led word to the start and one to the end\n"
                "  --mash       mash, as the red scissors do: each pass moves three chunks\n"
                "               of characters\n"
                "  --count N    make N + 1 passes (none when N is below 0). N takes up to\n"
                "               "
            + number(kWordCountBoxLength) + " characters with --words and "
            + number(kMashCountBoxLength)
            + " with --mash, as the number\n"
              "               boxes do. Default: "
            + number(kStartWordCount)
            + " with --words; with --mash the count\n"
              "               in "
            + preferences
            + " in the working directory,\n"
              "               or "
            + number(kDefaultMashCount)
            + " without that file\n"
              "  --ratio R    the mash's cut length ratio: up to "
            + number(kRatioBoxLength)
            + " characters, 1 or more.\n"
              "               Default: the ratio in that file, or "
            + number(kDefaultMashRatio)
            + "\n"
              "  --seed S     draw the cut from a generator seeded with S (0 to\n"
              "               18446744073709551615): the same text, settings and seed\n"
              "               give the same cut-up on every machine. Without it every\n"
              "               run differs\n"
              "\n"
              "N and R are read as the number boxes read them: the number at the start\n"
              "(\"12abc\" is 12), rounded to a whole number. The text is read as UTF-8, or\n"
              "as Windows-1252 where it is not valid UTF-8, and written as UTF-8; line\n"
              "breaks stay as they are. The preferences file is only read.\n"
              "\n";
    } else {
        text += "Opens the Glossmill Simple window. It opens no files; glossmill does.\n\n";
    }
    // Default-constructed bounds give the numbers quoted; bytes / 1'000'000 truncates, so
    // 2,500,000 bytes shows as 2 MB.
    const RecoveryBounds kept;
    text += "When the window ends with a text that differs from what was last opened or\n"
            "saved, the text is kept in a recovery copy, a new file in\n"
            "$XDG_STATE_HOME/glossmill (by default ~/.local/state/glossmill). The newest\n"
        + number(kept.files) + " copies are kept, " + number(kept.bytes / 1'000'000)
        + " MB at most. GLOSSMILL_RECOVERY=off turns them off.\n";
    if (program.opensFiles) {
        text += "  --recover       open the newest recovery copy in the window, as a text\n"
                "                  that has not been saved yet\n";
    }
    text += "  --recover=list  list the recovery copies, newest first, one a line: its\n"
            "                  path, size in bytes and date, separated by tabs\n"
            "\n";
    text += "  -h, --help   show this help and exit\n"
            "  --version    show the version and exit\n"
            "\n"
            "Qt's own options for the window, such as -style NAME, -platform NAME or\n"
            "-display DISPLAY, are handed on to Qt. The window needs an X11 or Wayland\n"
            "display (DISPLAY or WAYLAND_DISPLAY).\n"
            "\n";
    // The exit statuses listed differ by edition because only the edition that opens files reads
    // and writes texts.
    text += program.opensFiles
        ? "Exit status: 0 on success; 1 when the text cannot be read, is too short\n"
          "to cut up or cannot be written, when no recovery copy is kept, or when\n"
          "there is no display for the window; 2 when the command line is wrong.\n"
        : "Exit status: 1 when there is no display for the window or the list of\n"
          "recovery copies cannot be written; 2 when the command line is wrong.\n";
    return text;
}

// The edition's name and version separated by a space, with a trailing newline.
std::string versionText(const ProgramInfo& program)
{
    return std::string(program.name) + " " + std::string(program.version) + "\n";
}

} // namespace glossmill
