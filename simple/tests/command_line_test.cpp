// The glossmill-simple program started from a shell: --help, --version and the
// list of recovery copies with no display to reach, a file and --recover
// refused (it has no Open), Qt's own options reaching the window, and no window
// where there is no display.
#include "program/testing/program_run.h"
#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glossmill::testing {
namespace {

const std::string kProgram = GLOSSMILL_PROGRAM;

TEST(SimpleCommandLineTest, helpAndVersionNeedNoDisplay)
{
    const RunResult help = runToEnd(kProgram, {.arguments = {"--help"}});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: glossmill-simple [QT-OPTION]...\n")) << help.output;
    EXPECT_EQ(help.output.find("--words"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    const RunResult version = runToEnd(kProgram, {.arguments = {"--version"}});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "glossmill-simple 3.3.0.53\n");
    EXPECT_EQ(version.errors, "");
}

TEST(SimpleCommandLineTest, refusesAFileAndTheFilterBeforeAnyWindow)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const Case cases[] = {
        {"a file", {"draft.txt"},
            "glossmill-simple: cannot open 'draft.txt': this edition has no Open; glossmill "
            "opens files"},
        {"a file among Qt's options", {"-platform", "offscreen", "draft.txt"},
            "glossmill-simple: cannot open 'draft.txt'"},
        {"the filter", {"--words"}, "glossmill-simple: unknown option '--words'"},
        {"the newest recovery copy", {"--recover"},
            "glossmill-simple: cannot open the newest recovery copy: this edition has no Open; "
            "glossmill --recover opens it"},
        {"an unknown option", {"--bogus"}, "glossmill-simple: unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const TemporaryFolder folder;
        writeBytes(folder.path("draft.txt"), "some text to open");
        const RunResult refused
            = runToEnd(kProgram, {.arguments = c.arguments, .folder = folder.path()});
        EXPECT_EQ(refused.exitStatus, 2) << c.name;
        EXPECT_EQ(refused.output, "") << c.name;
        EXPECT_TRUE(refused.errors.starts_with(c.firstLine)) << c.name << ": " << refused.errors;
        EXPECT_NE(refused.errors.find("\nUsage: glossmill-simple"), std::string::npos) << c.name;
        // No window came up: it would have created the preferences file.
        EXPECT_FALSE(std::filesystem::exists(folder.path("cutup Preferences.dat"))) << c.name;
    }
}

TEST(SimpleCommandLineTest, listsTheRecoveryCopies)
{
    const TemporaryFolder folder;
    std::filesystem::create_directories(folder.path(".local/state/glossmill"));
    const std::string copy = folder.path(".local/state/glossmill/2026-12-13T10-41-36.123Z.txt");
    writeBytes(copy, "kept");
    const RunResult listed
        = runToEnd(kProgram, {.arguments = {"--recover=list"}, .folder = folder.path()});
    EXPECT_EQ(listed.exitStatus, 0) << listed.errors;
    EXPECT_TRUE(listed.output.starts_with(copy + "\t4\t")) << listed.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path("cutup Preferences.dat")));
}

// With no display and no platform in the environment, the window comes up
// (and writes its preferences file) only if -platform gets through to Qt.
TEST(SimpleCommandLineTest, qtOptionsReachTheWindow)
{
    const TemporaryFolder folder;
    ProgramRun window(kProgram,
        {.arguments = {"-platform", "offscreen", "-style", "fusion"}, .folder = folder.path()});
    EXPECT_TRUE(window.waitForFile(folder.path("cutup Preferences.dat"), std::chrono::seconds(120)))
        << window.kill().errors;
}

// Qt would abort with a core dump; the program says in one line what is missing.
TEST(SimpleCommandLineTest, withoutADisplayTheWindowIsRefusedInOneLineWithStatus1)
{
    const TemporaryFolder folder;
    const RunResult refused = runToEnd(kProgram, {.folder = folder.path()});
    EXPECT_EQ(refused.exitStatus, 1) << refused.errors;
    EXPECT_EQ(refused.errors,
        "glossmill-simple: no X11 or Wayland display for the window (DISPLAY is not set); "
        "glossmill-simple needs one, glossmill --words and --mash do not\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
} // namespace glossmill::testing
