// The glossmill program started from a shell: --help, --version, refused
// command lines and the text filter, all with no display to reach, the window
// with Qt's own options and a file, and no window where there is no display.
#include "engine/testing/scripted_draws.h"
#include "program/testing/program_run.h"
#include "textfiles/document_format.h"
#include "textfiles/recovery_copies.h"
#include "textfiles/testing/file_bytes.h"
#include "textfiles/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace glossmill::testing {
namespace {

// Every run below starts this program, whether it ends on its own (runToEnd) or is kept running
// (ProgramRun).
const std::string kProgram = GLOSSMILL_PROGRAM;
// The tests use this file's presence as a sign: the filter and --recover must never create it, the
// mash reads its defaults from it without changing it, and the window writes it once it is up.
const std::string kPreferencesName = "cutup Preferences.dat";

// Words and line breaks of both kinds, long enough for any cut-up.
const std::string kDraft = "The cut-up is a chance technique\r\nin which a text is cut up\n"
                           "and rearranged to create a new text; Zw\xC3\xB6lf \xF0\x9F\xA6\x8A "
                           "and \"quotes\" stay.\r\n";

// A shortcut to runToEnd for runs that need only arguments, standard input and a working folder;
// with no input given, none is passed on.
RunResult run(std::vector<std::string> arguments, std::optional<std::string> input = {},
    const std::string& folder = {})
{
    return runToEnd(
        kProgram, {.arguments = std::move(arguments), .input = std::move(input), .folder = folder});
}

// A display number that no X server on this machine listens at.
std::string unusedXDisplayNumber()
{
    // Counts up from 4000 and returns the first number that has no socket file under
    // /tmp/.X11-unix. Two calls give the same number as long as no server starts between them,
    // which the display test relies on when it builds both the environment and the expected
    // message.
    int number = 4000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    return std::to_string(number);
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    // Names only, in the order the directory iterator gives, which is unspecified; callers compare
    // the result only with one name or with none.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(GlossmillCommandLineTest, helpAndVersionNeedNoDisplay)
{
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // The usage line must come first, with nothing before it.
    EXPECT_TRUE(help.output.starts_with("Usage: glossmill [QT-OPTION]... [FILE]\n"));
    // Streaming the part into the failure message names the option the help text left out.
    for (const char* part : {"--words", "--mash", "--count N", "--ratio R", "--seed S"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    EXPECT_EQ(help.errors, "");

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "glossmill 4.2.0.54\n");
    EXPECT_EQ(version.errors, "");
}

TEST(GlossmillCommandLineTest, aWrongCommandLineGetsItsReasonAndTheUsageAndStatus2)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    // Each case gives the exact first line of the refusal; the usage and the hint follow it.
    const Case cases[] = {
        {"an unknown option", {"--bogus"}, "glossmill: unknown option '--bogus'"},
        {"two files", {"a.txt", "b.txt"}, "glossmill: one FILE at most, not 2"},
        {"a count too long for its box", {"--words", "--count", "1000"},
            "glossmill: --count '1000': at most 3 characters, as in the number box"},
        {"a ratio the mash cannot use", {"--mash", "--ratio", "0"},
            "glossmill: --ratio '0' gives 0; the ratio must come to 1 or more"},
        {"a bad seed", {"--words", "--seed", "x"},
            "glossmill: --seed 'x': the seed is a whole number from 0 to 18446744073709551615"},
    };
    for (const Case& c : cases) {
        // A hundred bytes on standard input is well past the 23 letters the filter needs (see the
        // short-text test), so a refusal here can only come from the command line.
        const RunResult refused = run(c.arguments, std::string(100, 'x'));
        EXPECT_EQ(refused.exitStatus, 2) << c.name;
        EXPECT_EQ(refused.output, "") << c.name;
        // The reason is followed directly by the usage, with no line between them.
        EXPECT_TRUE(refused.errors.starts_with(c.firstLine + "\nUsage: glossmill"))
            << c.name << ": " << refused.errors;
        EXPECT_TRUE(refused.errors.ends_with("Try 'glossmill --help' for more.\n")) << c.name;
    }
}

TEST(GlossmillCommandLineTest, theFilterReadsFromAFileStandardInputOrDash)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case texts[] = {
        {"CR LF and LF lines in UTF-8", kDraft},
        {"LF lines only", "one two three four five six\nseven eight nine ten\n"},
        {"Windows-1252", "\x93Quoted\x94 caf\xE9 na\xEFve \x80 and more words to cut\r\n"},
        {"a byte-order mark", "\xEF\xBB\xBFstarts with a mark, then words enough"},
    };
    struct Source {
        const char* name;
        std::vector<std::string> arguments;
        bool fromStandardInput;
    };
    const Source sources[] = {
        {"a file", {"in.txt"}, false},
        {"standard input", {}, true},
        {"a dash", {"-"}, true},
    };
    // 2 modes × 4 texts × 3 sources makes 24 runs, each in a folder of its own.
    for (const char* mode : {"--words", "--mash"}) {
        for (const Case& text : texts) {
            for (const Source& source : sources) {
                const TemporaryFolder folder;
                // The file is written even when the text comes from standard input, so the folder
                // check below expects "in.txt" in every case.
                writeBytes(folder.path("in.txt"), text.bytes);
                std::vector<std::string> arguments {mode};
                arguments.insert(arguments.end(), source.arguments.begin(), source.arguments.end());
                const std::string name
                    = std::string(mode) + ", " + text.name + ", from " + source.name;

                // Standard input carries the text only for the sources that read it; the file
                // source gets none.
                const RunResult cut = run(arguments,
                    source.fromStandardInput ? std::optional(text.bytes) : std::nullopt,
                    folder.path());
                EXPECT_EQ(cut.exitStatus, 0) << name << ": " << cut.errors;
                EXPECT_EQ(cut.errors, "") << name;
                // UTF-8 throughout, no quotes added, every character kept and no other.
                EXPECT_TRUE(isValidUtf8(cut.output)) << name;
                // A cut-up only reorders: whatever decodeFileText makes of the bytes, Windows-1252
                // ones included, the output must hold those characters in some order, with none
                // added or lost.
                EXPECT_EQ(sortedCharacters(fromUtf8(cut.output)),
                    sortedCharacters(decodeFileText(text.bytes)))
                    << name;
                // Any file the filter created in its working folder would show up here next to the
                // input.
                EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string> {"in.txt"})
                    << name << ": no preferences file is created";
            }
        }
    }
}

TEST(GlossmillCommandLineTest, theSameSeedGivesTheSameCutUpAndAnotherSeedAnother)
{
    for (const char* mode : {"--words", "--mash"}) {
        // 1234567890123 is beyond 32 bits, so a seed this wide must be accepted and used whole;
        // the other seed differs from it by one.
        const RunResult first = run({mode, "--seed", "1234567890123"}, kDraft);
        const RunResult again = run({mode, "--seed", "1234567890123"}, kDraft);
        const RunResult otherSeed = run({mode, "--seed", "1234567890124"}, kDraft);
        ASSERT_EQ(first.exitStatus, 0) << mode << ": " << first.errors;
        EXPECT_EQ(again.output, first.output) << mode;
        EXPECT_NE(otherSeed.output, first.output) << mode;
        // Rules out a cut-up that leaves the text as it was, which would make the seed checks pass
        // trivially.
        EXPECT_NE(first.output, kDraft) << mode;

        // Without a seed, every run differs as in the window.
        EXPECT_NE(run({mode}, kDraft).output, run({mode}, kDraft).output) << mode;
    }
}

// What a seed gives must not change between versions: a script that saved its
// seed expects the same cut-up next year. These came from this program and are
// kept as they are.
TEST(GlossmillCommandLineTest, aSeedGivesTheSameCutUpInEveryVersion)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        {{"--words", "--count", "3", "--seed", "7"},
            " cut and \xF0\x9F\xA6\x8A toThe cut-up a chance a text is up\nand create a new text; "
            "Zw\xC3\xB6lf \"quotes\" stay.\r\n is which technique\r\nin rearranged"},
        {{"--mash", "--count", "2", "--ratio", "4", "--seed", "7"},
            "rareeTutd dcut up\no crea- tp is a charangnce tf \xF0\x9F\xA6\x8A anechnique\r\nin "
            "which a text is uante a new text; Zhe cw\xC3\xB6ld \"quotes\" stay.\r\n"},
    };
    // One folder for both cases, with no preferences file in it, so no default read from such a
    // file can enter these outputs.
    const TemporaryFolder folder;
    for (const Case& c : cases) {
        const RunResult cut = run(c.arguments, kDraft, folder.path());
        // The failure names only the mode, which is enough to tell the two cases apart.
        EXPECT_EQ(cut.output, c.output) << c.arguments[0];
    }
}

TEST(GlossmillCommandLineTest, aShortOrEmptyTextGetsTheWindowsMessageAndNoOutput)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string message; // empty: the text is cut up
    };
    // Every too-short case expects this exact message; only the empty text gets a message of its
    // own.
    const std::string tooShort = "glossmill: Please add more text\n";
    // The bound sits between 22 and 23 characters; 22 two-byte letters (44 bytes) and 11 CR LF
    // breaks (22 bytes) are still too short, so the count is not one of bytes.
    const Case cases[] = {
        {"empty", "", "glossmill: You Must open or cut and paste a text here first\n"},
        {"22 letters", std::string(22, 'x'), tooShort},
        {"23 letters", std::string(23, 'x'), ""},
        {"22 two-byte letters",
            [] {
                std::string s;
                for (int i = 0; i < 22; ++i)
                    s += "\xC3\xA9";
                return s;
            }(),
            tooShort},
        {"11 CR LF line breaks",
            [] {
                std::string s;
                for (int i = 0; i < 11; ++i)
                    s += "\r\n";
                return s;
            }(),
            tooShort},
    };
    for (const char* mode : {"--words", "--mash"}) {
        for (const Case& c : cases) {
            const RunResult cut = run({mode}, c.bytes);
            // An empty message marks the case that is cut up; its output must be exactly as many
            // bytes as its input, 23 for the 23 letters.
            if (c.message.empty()) {
                EXPECT_EQ(cut.exitStatus, 0) << mode << ", " << c.name;
                EXPECT_EQ(cut.output.size(), c.bytes.size()) << mode << ", " << c.name;
                continue;
            }
            // A text that is too short ends with status 1, unlike a refused command line, which
            // ends with status 2.
            EXPECT_EQ(cut.exitStatus, 1) << mode << ", " << c.name;
            EXPECT_EQ(cut.output, "") << mode << ", " << c.name;
            EXPECT_EQ(cut.errors, c.message) << mode << ", " << c.name;
        }
    }
}

TEST(GlossmillCommandLineTest, whatCannotBeReadOrWrittenIsReportedWithItsReason)
{
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder.path("drafts"));
    // One byte past kMaxDocumentBytes, the smallest file that is too large.
    writeBytes(folder.path("large.txt"), std::string(kMaxDocumentBytes + 1, 'x'));
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::optional<std::string> input;
        std::string outputFile;
        std::string name; // what could not be read or written
        std::string reason;
    };
    // Each case names what failed as the message must show it: a file by the name it was given,
    // standard input or standard output.
    const Case cases[] = {
        {"a missing file", {"--words", "missing.txt"}, {}, {}, "missing.txt",
            "No such file or directory"},
        {"a folder", {"--mash", "drafts"}, {}, {}, "drafts", "Is a directory"},
        {"a file beyond the document bound", {"--words", "large.txt"}, {}, {}, "large.txt",
            "too large"},
        {"standard input beyond the document bound", {"--words"},
            std::string(kMaxDocumentBytes + 1, 'x'), {}, "standard input", "too large"},
        {"a full disk", {"--words"}, kDraft, "/dev/full", "standard output",
            "No space left on device"},
    };
    for (const Case& c : cases) {
        const RunResult failed = runToEnd(kProgram,
            {.arguments = c.arguments,
                .input = c.input,
                .folder = folder.path(),
                .outputFile = c.outputFile});
        EXPECT_EQ(failed.exitStatus, 1) << c.what;
        EXPECT_EQ(failed.output, "") << c.what;
        // Every message starts with the program's name and then the name of what failed; the
        // reason can appear anywhere after that.
        EXPECT_TRUE(failed.errors.starts_with("glossmill: " + c.name + ": ")) << failed.errors;
        EXPECT_NE(failed.errors.find(c.reason), std::string::npos) << failed.errors;
        EXPECT_TRUE(failed.errors.ends_with("\n")) << c.what;
    }
}

// Under a file-size limit a write past it fails like any other; it must not end
// the filter by SIGXFSZ with the output half-written and nothing said.
TEST(GlossmillCommandLineTest, aWritePastTheFileSizeLimitIsAFailureLikeAnyOther)
{
    const TemporaryFolder folder;
    writeBytes(folder.path("draft.txt"), kDraft);
    // The output file is created empty beforehand, so the limit applies to what the run writes and
    // nothing else.
    writeBytes(folder.path("out.txt"), "");
    // The draft is far longer than 16 bytes, so its cut-up must run past the limit; status 1 shows
    // the failure was reported rather than the process being killed by the signal.
    const RunResult cut = runToEnd(kProgram,
        {.arguments = {"--words", "draft.txt"},
            .folder = folder.path(),
            .outputFile = folder.path("out.txt"),
            .fileSizeLimit = 16});
    EXPECT_EQ(cut.exitStatus, 1) << cut.errors;
}

TEST(GlossmillCommandLineTest, theMashTakesItsDefaultsFromThePreferencesFileAndLeavesItAlone)
{
    const TemporaryFolder withFile;
    // The test holds this file equal to --count 5 --ratio 2; the odd spacing and the trailing "x"
    // must not stop it from being read.
    const std::string preferences = " 5  2 x\r\n";
    writeBytes(withFile.path(kPreferencesName), preferences);
    const TemporaryFolder withoutFile;

    // A fixed seed makes the mash repeatable, so runs with different defaults can be compared by
    // their output.
    const std::vector<std::string> seed {"--seed", "99"};
    // Puts --mash first and the seed last around the options each check gives, and fails on any
    // nonzero status.
    const auto mash = [&](const TemporaryFolder& folder, std::vector<std::string> options) {
        std::vector<std::string> arguments {"--mash"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), seed.begin(), seed.end());
        const RunResult cut = run(arguments, kDraft, folder.path());
        EXPECT_EQ(cut.exitStatus, 0) << cut.errors;
        return cut.output;
    };

    const std::string fromFile = mash(withFile, {});
    EXPECT_EQ(fromFile, mash(withoutFile, {"--count", "5", "--ratio", "2"}));
    // Without the file, the built-in defaults behave as count 47 and ratio 23.
    EXPECT_EQ(mash(withoutFile, {}), mash(withoutFile, {"--count", "47", "--ratio", "23"}));
    EXPECT_NE(fromFile, mash(withoutFile, {}));
    // An option given on the command line overrides only its own value: the ratio comes from the
    // command line and the count still comes from the file.
    EXPECT_EQ(
        mash(withFile, {"--ratio", "3"}), mash(withoutFile, {"--count", "5", "--ratio", "3"}));

    // Byte for byte unchanged, CR LF included, and no file is created where there was none.
    EXPECT_EQ(readBytes(withFile.path(kPreferencesName)), preferences);
    EXPECT_TRUE(folderEntries(withoutFile.path()).empty());
}

// The list needs no display: one line a copy, newest first, with its path, size
// and date; in the state folder that the environment names, or by default in
// the home's.
TEST(GlossmillCommandLineTest, recoverListsTheCopiesNewestFirst)
{
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string copies; // under the working folder
    };
    // A relative XDG_STATE_HOME is passed over for the home's folder, and turning recovery off
    // does not hide copies already kept.
    const Case cases[] = {
        {"the state folder", {"XDG_STATE_HOME=<folder>/state"}, "state/glossmill"},
        {"the home's", {}, ".local/state/glossmill"},
        {"a relative state folder", {"XDG_STATE_HOME=state"}, ".local/state/glossmill"},
        {"turned off, the copies still listed", {"GLOSSMILL_RECOVERY=off"},
            ".local/state/glossmill"},
    };
    // Read once, so the second copy is stamped exactly one second later and is the newest.
    const auto now = std::chrono::system_clock::now();
    // A tab, a date and time to the second, and the end of the line.
    const std::string date = R"(\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)";
    for (const Case& c : cases) {
        const TemporaryFolder folder;
        std::vector<std::string> environment;
        for (const std::string& variable : c.environment)
            environment.push_back(
                std::regex_replace(variable, std::regex("<folder>"), folder.path()));
        const Launch start {
            .arguments = {"--recover=list"}, .folder = folder.path(), .environment = environment};

        // With nothing kept, the list is empty and the status is 0, unlike plain --recover, which
        // exits with 1.
        const RunResult none = runToEnd(kProgram, start);
        EXPECT_EQ(none.exitStatus, 0) << c.name << ": " << none.errors;
        EXPECT_EQ(none.output, "") << c.name;

        const RecoveryCopies copies(folder.path(c.copies));
        ASSERT_TRUE(copies.keep(StringBytes("older"), now).ok()) << c.name;
        ASSERT_TRUE(copies.keep(StringBytes("the newest"), now + std::chrono::seconds(1)).ok())
            << c.name;
        // The first entry is expected to be "the newest" (10 bytes) and the second "older" (5
        // bytes), each line its path, a tab, its size and the date.
        const std::vector<RecoveryCopy> kept = copies.list();
        const RunResult listed = runToEnd(kProgram, start);
        EXPECT_EQ(listed.exitStatus, 0) << c.name << ": " << listed.errors;
        EXPECT_EQ(listed.errors, "") << c.name;
        EXPECT_TRUE(std::regex_match(listed.output,
            std::regex(kept[0].path + "\\t10" + date + kept[1].path + "\\t5" + date)))
            << c.name << ": " << listed.output;
    }
}

TEST(GlossmillCommandLineTest, recoverWithNothingKeptSaysSoAndOpensNoWindow)
{
    const TemporaryFolder folder;
    const RunResult nothing = runToEnd(kProgram,
        {.arguments = {"--recover"},
            .folder = folder.path(),
            .environment = {"XDG_STATE_HOME=" + folder.path("state")}});
    EXPECT_EQ(nothing.exitStatus, 1);
    EXPECT_EQ(nothing.output, "");
    // The message names the folder it looked in, which is the state folder with glossmill added.
    EXPECT_EQ(nothing.errors,
        "glossmill: no recovery copy is kept in " + folder.path("state/glossmill\n"));

    // No home: there is no folder to look in.
    const RunResult homeless = runToEnd(kProgram, {.arguments = {"--recover"}});
    EXPECT_EQ(homeless.exitStatus, 1);
    EXPECT_EQ(homeless.errors,
        "glossmill: no folder for recovery copies: neither XDG_STATE_HOME nor HOME is an "
        "absolute path\n");

    // Neither run wrote the window's preferences file, so no window came up.
    EXPECT_FALSE(std::filesystem::exists(folder.path(kPreferencesName)));
}

// Qt's options reach the window: with no display and no platform in the
// environment, the window comes up (and writes its preferences file) only if
// -platform gets through, and a file among the options is no obstacle.
TEST(GlossmillCommandLineTest, qtOptionsAndAFileStartTheWindow)
{
    // A file before, after or between the Qt options, a doubled dash, an "=" form and "--" before
    // the file must all reach the window.
    const std::vector<std::string> rows[] = {
        {"-platform", "offscreen", "draft.txt"},
        {"draft.txt", "--platform", "offscreen", "-style", "fusion"},
        {"-style=fusion", "-platform", "offscreen", "--", "draft.txt"},
    };
    for (const auto& arguments : rows) {
        const TemporaryFolder folder;
        writeBytes(folder.path("draft.txt"), kDraft);
        // The program keeps running; waitForFile waits up to two minutes for the preferences file,
        // and if it never appears, kill stops the run and its errors go into the failure message.
        ProgramRun window(kProgram, {.arguments = arguments, .folder = folder.path()});
        EXPECT_TRUE(window.waitForFile(folder.path(kPreferencesName), std::chrono::seconds(120)))
            << arguments[0] << ": " << window.kill().errors;
    }
}

// Qt would abort with a core dump; the program says in one line what is missing
// and what works without a display, and writes nothing.
TEST(GlossmillCommandLineTest, withoutADisplayTheWindowIsRefusedInOneLineWithStatus1)
{
    // One folder for every case, so the final check that it is empty also covers the cases before
    // it.
    const TemporaryFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
        std::string problem;
    };
    // In the last case the -platform option overrides QT_QPA_PLATFORM=offscreen, so the program
    // finds no display, just as it does with nothing set.
    const Case cases[] = {
        {"nothing set", {}, {}, "DISPLAY is not set"},
        {"an X server that is not there", {"DISPLAY=:" + unusedXDisplayNumber()}, {},
            "no X server answers at :" + unusedXDisplayNumber()},
        {"a Wayland compositor that is not there",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + folder.path(),
                "WAYLAND_DISPLAY=wayland-1"},
            {}, "no Wayland compositor at " + folder.path("wayland-1")},
        {"-platform xcb", {"QT_QPA_PLATFORM=offscreen"}, {"-platform", "xcb", "draft.txt"},
            "DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        const RunResult refused = runToEnd(kProgram,
            {.arguments = c.arguments, .folder = folder.path(), .environment = c.environment});
        EXPECT_EQ(refused.exitStatus, 1) << c.name << ": " << refused.errors;
        // Every case gives the same sentence, with only the missing piece inside the parentheses.
        EXPECT_EQ(refused.errors,
            "glossmill: no X11 or Wayland display for the window (" + c.problem
                + "); glossmill --words and --mash work without one\n")
            << c.name;
        EXPECT_EQ(refused.output, "") << c.name;
        EXPECT_TRUE(folderEntries(folder.path()).empty()) << c.name;
    }
}

} // namespace
} // namespace glossmill::testing
