// What each command line asks the programs to do: which arguments reach Qt,
// which file is opened, what the filter runs with, and what is refused.
#include "commandline/command_line.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using Action = CommandLine::Action;

const ProgramInfo kFull {"glossmill", "9.8", true};
const ProgramInfo kSimple {"glossmill-simple", "7.6", false};

// Prepends "/usr/bin/<name>" as the first argument, as a real start would, so every expected
// windowArguments list begins with that same path. Taking arguments by value keeps each case's own
// vector unchanged.
CommandLine parse(const ProgramInfo& program, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/" + std::string(program.name));
    return parseCommandLine(program, arguments);
}

// The full parse splits the words into the Qt options, kept in order after the program's path, and
// at most one FILE. For example, {"-style", "fusion", "a.txt"} sends "-style fusion" to the window
// and opens "a.txt". The value after an option that takes one stays with it even when it looks
// like an option ("-qwindowtitle --words"). Anything after "--", like a lone "-", is a file name.
TEST(CommandLineTest, qtOptionsGoToTheWindowAndTheFileToTheOpenCommand)
{
    struct Case {
        const char* name;
        const ProgramInfo& program;
        std::vector<std::string> arguments;
        std::vector<std::string> windowArguments; // after the program's name
        // nullopt: the window starts with no file opened.
        std::optional<std::string> document;
    };
    const Case cases[] = {
        {"nothing", kFull, {}, {}, std::nullopt},
        {"a file", kFull, {"draft.txt"}, {}, "draft.txt"},
        {"a style and its value", kFull, {"-style", "fusion", "a.txt"}, {"-style", "fusion"},
            "a.txt"},
        {"a style with =", kFull, {"-style=fusion"}, {"-style=fusion"}, std::nullopt},
        {"double dashes as Qt takes them too", kFull, {"a.txt", "--platform", "offscreen"},
            {"--platform", "offscreen"}, "a.txt"},
        {"options without a value", kFull, {"-reverse", "-widgetcount"},
            {"-reverse", "-widgetcount"}, std::nullopt},
        {"a value that looks like an option", kFull, {"-qwindowtitle", "--words"},
            {"-qwindowtitle", "--words"}, std::nullopt},
        {"X11's display and geometry", kFull, {"-display", ":1", "-geometry", "800x600"},
            {"-display", ":1", "-geometry", "800x600"}, std::nullopt},
        {"a file named like an option after --", kFull, {"--", "-style"}, {}, "-style"},
        {"a lone dash is a name", kFull, {"-"}, {}, "-"},
        {"the simple edition passes Qt's options too", kSimple, {"-platform", "offscreen"},
            {"-platform", "offscreen"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.program, c.arguments);
        // ASSERT rather than EXPECT: once a case is refused, its window arguments mean nothing, so
        // the loop stops there and prints the refusal.
        ASSERT_EQ(line.action, Action::OpenWindow) << c.name << ": " << line.refusal;
        std::vector<std::string> expected {"/usr/bin/" + std::string(c.program.name)};
        expected.insert(expected.end(), c.windowArguments.begin(), c.windowArguments.end());
        EXPECT_EQ(line.windowArguments, expected) << c.name;
        EXPECT_EQ(line.documentToOpen, c.document) << c.name;
    }
}

// --recover keeps the OpenWindow action and the Qt options, sets recoverNewest and leaves
// documentToOpen empty. Giving it twice is not a mistake.
TEST(CommandLineTest, recoverOpensTheWindowWithQtsOptions)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> windowArguments; // after the program's name
    };
    const Case cases[] = {
        {"alone", {"--recover"}, {}},
        {"twice, with Qt's options", {"-platform", "offscreen", "--recover", "--recover"},
            {"-platform", "offscreen"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(kFull, c.arguments);
        ASSERT_EQ(line.action, Action::OpenWindow) << c.name << ": " << line.refusal;
        EXPECT_TRUE(line.recoverNewest) << c.name;
        EXPECT_EQ(line.documentToOpen, std::nullopt) << c.name;
        std::vector<std::string> expected {"/usr/bin/glossmill"};
        expected.insert(expected.end(), c.windowArguments.begin(), c.windowArguments.end());
        EXPECT_EQ(line.windowArguments, expected) << c.name;
    }
    // Without --recover the flag stays false even when a file is opened.
    EXPECT_FALSE(parse(kFull, {"a.txt"}).recoverNewest);
}

// The words are read left to right, and --help, -h, --version and --recover=list answer as soon as
// they are reached. A mistake before them refuses, and one after them is never looked at. After
// "--", "--help" is only a file name, so the window opens.
TEST(CommandLineTest, helpAndVersionAnswerAsSoonAsTheyAreRead)
{
    struct Case {
        const char* name;
        const ProgramInfo& program;
        std::vector<std::string> arguments;
        Action action;
    };
    const Case cases[] = {
        {"help", kFull, {"--help"}, Action::ShowHelp},
        {"short help", kSimple, {"-h"}, Action::ShowHelp},
        {"version", kSimple, {"--version"}, Action::ShowVersion},
        {"help before a mistake", kFull, {"--help", "--bogus"}, Action::ShowHelp},
        {"help among filter options", kFull, {"--mash", "--ratio", "0", "--help"},
            Action::ShowHelp},
        {"a mistake before help", kFull, {"--bogus", "--help"}, Action::Refuse},
        {"help as a file after --", kFull, {"--", "--help"}, Action::OpenWindow},
        {"the recovery copies' list", kSimple, {"--recover=list"}, Action::ListRecoveryCopies},
        {"the list before a mistake", kFull, {"--recover=list", "--bogus"},
            Action::ListRecoveryCopies},
        {"the list among window options", kFull, {"-style", "fusion", "--recover=list"},
            Action::ListRecoveryCopies},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.program, c.arguments).action, c.action) << c.name;
}

// Each case need only find its reason inside the refusal. The count box holds 3 characters for
// whole words and 4 for the mash, so "1000" is refused for --words and "10000" for --mash. A ratio
// is rounded: "0.5" and "abc" both give 0 and are refused. A seed must be plain decimal from 0 to
// 2^64-1, so "18446744073709551616", one past the largest, is refused, as are "-1", "0x10" and an
// empty value.
TEST(CommandLineTest, refusesWhatNeitherItNorQtUnderstands)
{
    struct Case {
        const char* name;
        const ProgramInfo& program;
        std::vector<std::string> arguments;
        // A fragment of the refusal, not its whole text.
        std::string reason; // part of the refusal
    };
    const Case cases[] = {
        {"an unknown long option", kFull, {"--bogus"}, "unknown option '--bogus'"},
        {"an unknown short option", kFull, {"-x", "a.txt"}, "unknown option '-x'"},
        {"a Qt option misspelt", kFull, {"-styel", "fusion"}, "unknown option '-styel'"},
        {"help with a value", kFull, {"--help=1"}, "unknown option '--help=1'"},
        {"two files", kFull, {"a.txt", "b.txt"}, "one FILE at most, not 2"},
        {"a file to the simple edition", kSimple, {"a.txt"},
            "cannot open 'a.txt': this edition has no Open"},
        {"the filter in the simple edition", kSimple, {"--words"}, "unknown option '--words'"},
        {"both modes", kFull, {"--words", "--mash"}, "choose one of --words and --mash"},
        {"both modes, the mash first", kFull, {"--mash", "a.txt", "--words"}, "choose one of"},
        {"a count without a mode", kFull, {"--count", "3", "a.txt"}, "need --words or --mash"},
        {"a seed without a mode", kFull, {"--seed=3"}, "need --words or --mash"},
        {"a ratio for whole words", kFull, {"--words", "--ratio", "3"}, "--ratio is for --mash"},
        {"a Qt option with the filter", kFull, {"--mash", "-style", "fusion"},
            "'-style' is for the window, not for --mash"},
        {"a value missing at the end", kFull, {"--words", "--count"}, "--count needs a value"},
        {"a word count longer than its box", kFull, {"--words", "--count", "1000"},
            "--count '1000': at most 3 characters"},
        {"a mash count longer than its box", kFull, {"--mash", "--count=10000"},
            "--count '10000': at most 4 characters"},
        {"the box's text with letters, too long", kFull, {"--words", "--count", "12abc"},
            "at most 3 characters"},
        {"a ratio longer than its box", kFull, {"--mash", "--ratio", "1000"},
            "--ratio '1000': at most 3 characters"},
        {"a ratio of 0", kFull, {"--mash", "--ratio", "0"}, "gives 0; the ratio must come to 1"},
        {"a ratio that rounds to 0", kFull, {"--mash", "--ratio", "0.5"}, "gives 0"},
        {"a ratio without a number", kFull, {"--mash", "--ratio", "abc"}, "gives 0"},
        {"a negative ratio", kFull, {"--mash", "--ratio=-4"}, "gives -4"},
        {"a negative seed", kFull, {"--words", "--seed", "-1"}, "--seed '-1': the seed is a whole"},
        {"a seed past 64 bits", kFull, {"--words", "--seed", "18446744073709551616"},
            "the seed is a whole number from 0 to 18446744073709551615"},
        {"an empty seed", kFull, {"--words", "--seed="}, "the seed is a whole number"},
        {"a seed in hexadecimal", kFull, {"--words", "--seed", "0x10"}, "the seed is a whole"},
        {"recovery in the simple edition", kSimple, {"--recover"},
            "cannot open the newest recovery copy: this edition has no Open"},
        {"recovery and a file", kFull, {"--recover", "a.txt"},
            "--recover opens the newest recovery copy, not a FILE"},
        {"recovery and the filter", kFull, {"--mash", "--recover"}, "--recover opens the window"},
        {"recovery and a count", kFull, {"--recover", "--count=3"}, "--recover opens the window"},
        {"recovery with another value", kFull, {"--recover=all"},
            "--recover takes no value but 'list', not 'all'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.program, c.arguments);
        EXPECT_EQ(line.action, Action::Refuse) << c.name;
        EXPECT_NE(line.refusal.find(c.reason), std::string::npos) << c.name << ": " << line.refusal;
    }
}

// Accepted numbers are read as the window's boxes would take them. The number at the start of the
// text counts, so "12a" gives 12, and "12ab" fits the mash's 4-character box. Halves round to even
// (2.5 gives 2), 0.6 rounds up to 1, and an empty count gives 0. A negative count is kept, while a
// negative ratio is refused. Without a FILE the input is "-", standard input.
TEST(CommandLineTest, filterNumbersAreWhatTheBoxesWouldHold)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        CutUpMode mode;
        // nullopt: the option was not given, so the count comes from elsewhere when the filter
        // runs.
        std::optional<std::int16_t> count;
        std::optional<std::int16_t> ratio;
        std::optional<std::uint64_t> seed;
        std::string input;
    };
    const Case cases[] = {
        {"whole words, all defaults", {"--words"}, CutUpMode::Words, {}, {}, {}, "-"},
        {"a mode given twice", {"--words", "--words"}, CutUpMode::Words, {}, {}, {}, "-"},
        {"mash, all defaults", {"--mash", "in.txt"}, CutUpMode::Mash, {}, {}, {}, "in.txt"},
        {"options in any order", {"--count", "5", "in.txt", "--mash", "--ratio=7"}, CutUpMode::Mash,
            5, 7, {}, "in.txt"},
        {"the number at the start of the text", {"--words", "--count", "12a"}, CutUpMode::Words, 12,
            {}, {}, "-"},
        {"a mash count of four characters", {"--mash", "--count", "12ab"}, CutUpMode::Mash, 12, {},
            {}, "-"},
        {"halves round to even", {"--words", "--count=2.5"}, CutUpMode::Words, 2, {}, {}, "-"},
        {"a ratio that rounds up to 1", {"--mash", "--ratio", "0.6"}, CutUpMode::Mash, {}, 1, {},
            "-"},
        {"the largest box values", {"--mash", "--count", "9999", "--ratio", "999"}, CutUpMode::Mash,
            9999, 999, {}, "-"},
        {"a negative count", {"--words", "--count", "-1"}, CutUpMode::Words, -1, {}, {}, "-"},
        {"an empty count, as an empty box", {"--words", "--count="}, CutUpMode::Words, 0, {}, {},
            "-"},
        {"the largest seed", {"--words", "--seed", "18446744073709551615"}, CutUpMode::Words, {},
            {}, 18446744073709551615u, "-"},
        {"seed 0", {"--mash", "--seed=0"}, CutUpMode::Mash, {}, {}, 0, "-"},
        {"standard input named", {"--words", "-"}, CutUpMode::Words, {}, {}, {}, "-"},
        {"a file named like an option", {"--words", "--", "-notes.txt"}, CutUpMode::Words, {}, {},
            {}, "-notes.txt"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(kFull, c.arguments);
        ASSERT_EQ(line.action, Action::RunFilter) << c.name << ": " << line.refusal;
        EXPECT_EQ(line.filter.mode, c.mode) << c.name;
        EXPECT_EQ(line.filter.count, c.count) << c.name;
        EXPECT_EQ(line.filter.ratio, c.ratio) << c.name;
        EXPECT_EQ(line.filter.seed, c.seed) << c.name;
        EXPECT_EQ(line.filter.input, c.input) << c.name;
    }
}

// The full help lists the filter options and the preferences file's name; the simple help has none
// of the filter options, no [FILE] and no --recover line of its own. Both explain --recover=list,
// where recovery copies live, how to turn them off and that 20 copies are kept. The version text
// is the name, a space, the version and a newline.
TEST(CommandLineTest, helpDescribesEachEditionsOwnOptions)
{
    const std::string full = helpText(kFull);
    for (const char* option : {"--words", "--mash", "--count N", "--ratio R", "--seed S", "--help",
             "--version", "-style", "cutup Preferences.dat"})
        EXPECT_NE(full.find(option), std::string::npos) << option;
    const std::string simple = helpText(kSimple);
    // "  --recover " with its surrounding spaces matches only the option's own help line, not the
    // "--recover=list" that both editions show.
    for (const char* option : {"--words", "--mash", "--seed", "[FILE]", "  --recover "})
        EXPECT_EQ(simple.find(option), std::string::npos) << option;
    for (const std::string& help : {full, simple}) {
        for (const char* part : {"--recover=list", "$XDG_STATE_HOME/glossmill",
                 "~/.local/state/glossmill", "GLOSSMILL_RECOVERY=off", "20 copies"})
            EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    EXPECT_NE(full.find("  --recover "), std::string::npos);
    EXPECT_EQ(versionText(kSimple), "glossmill-simple 7.6\n");
}

} // namespace
} // namespace glossmill
