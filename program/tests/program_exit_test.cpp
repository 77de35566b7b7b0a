// The programs ended from outside as a desktop or a shell ends them, each started
// in an empty folder: its way out must run, with status 0, and write the
// preferences file once (it is created at start, so that makes two writes). The
// text is as the program started, so no recovery copy is kept.
#include "program/testing/program_run.h"
#include "program/testing/tested_program.h"

#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace glossmill::testing {
namespace {

const std::string kPreferences = "cutup Preferences.dat";
const std::string kSavedLayout = " 47  23 a\r\n";

enum class SignalTime {
    // Sent while the program starts, held back by the launcher's signal mask
    // until the program takes the signal over: it arrives before any window.
    heldBackFromTheStart,
    // Sent the moment the preferences file has been created, while the main
    // window is still being built.
    asThePreferencesAppear,
};

struct SignalCase {
    const char* name;
    int signal;
    SignalTime time;
};

void PrintTo(const SignalCase& sent, std::ostream* out)
{
    *out << sent.name;
}

class ExitOnSignalTest : public ::testing::TestWithParam<SignalCase> { };

TEST_P(ExitOnSignalTest, endsThroughTheExitPathAndSavesThePreferencesOnce)
{
    const SignalCase& sent = GetParam();
    TemporaryFolder folder;
    FolderWatch watch(folder.path());
    Launch launch;
    launch.folder = folder.path();
    launch.display = Display::Offscreen;
    if (sent.time == SignalTime::heldBackFromTheStart)
        launch.blockedSignals = {sent.signal};

    ProgramRun run(testedProgram(), launch);
    if (sent.time == SignalTime::asThePreferencesAppear) {
        ASSERT_TRUE(watch.waitForWrite(kPreferences));
    }
    run.signal(sent.signal);

    EXPECT_EQ(run.waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(watch.writes(kPreferences), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.path(".local/state/glossmill")));
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitOnSignalTest,
    ::testing::Values(SignalCase {"TermHeldBack", SIGTERM, SignalTime::heldBackFromTheStart},
        SignalCase {"HupHeldBack", SIGHUP, SignalTime::heldBackFromTheStart},
        SignalCase {"IntHeldBack", SIGINT, SignalTime::heldBackFromTheStart},
        SignalCase {"TermAsFileAppears", SIGTERM, SignalTime::asThePreferencesAppear},
        SignalCase {"HupAsFileAppears", SIGHUP, SignalTime::asThePreferencesAppear},
        SignalCase {"IntAsFileAppears", SIGINT, SignalTime::asThePreferencesAppear}),
    [](const ::testing::TestParamInfo<SignalCase>& c) { return std::string(c.param.name); });

// ulimit -f 0: every write fails with EFBIG, the preferences included, which is
// no reason to end any other way.
TEST(FileSizeLimitTest, writesPastTheLimitFailAndTheProgramStillEndsThroughItsExitPath)
{
    TemporaryFolder folder;
    Launch launch;
    launch.folder = folder.path();
    launch.display = Display::Offscreen;
    launch.blockedSignals = {SIGTERM};
    launch.fileSizeLimit = 0;

    ProgramRun run(testedProgram(), launch);
    run.signal(SIGTERM);

    EXPECT_EQ(run.waitForEnd(), "exit status 0");
}

} // namespace
} // namespace glossmill::testing
