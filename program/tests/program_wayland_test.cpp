// The programs as native Wayland clients, on a compositor of their own, driven
// by the keys a user presses: a cut-up leaves the clipboard empty, Save writes
// its file, the way out writes the preferences, and nothing reaches for X11.
#include "program/testing/program_run.h"
#include "program/testing/tested_program.h"
#include "wayland_display.h"
#include "x_display.h"

#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace glossmill::testing {
namespace {

const std::string kPreferences = "cutup Preferences.dat";
const std::string kSavedLayout = " 47  23 a\r\n";
const std::string kQuickSave = "file 1.txt ";

class OnWaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_compositor.failure().empty())
            GTEST_SKIP() << "no Wayland compositor to show the program on: "
                         << m_compositor.failure();
    }

    // The program, started as in a Wayland session, with its window focused.
    ProgramRun& start(const std::string& xDisplay = {})
    {
        Launch launch;
        launch.folder = m_folder.path();
        launch.waylandDisplay = m_compositor.socketPath();
        launch.runtimeFolder = m_runtime.path();
        launch.display = Display::Wayland;
        launch.xDisplay = xDisplay;
        ProgramRun& run = m_run.emplace(testedProgram(), launch);
        EXPECT_TRUE(m_compositor.focusWindowOf(run.pid())) << "no window on Wayland";
        return run;
    }

    PrivateCompositor m_compositor;
    TemporaryFolder m_runtime; // the program's own, as each user has one
    TemporaryFolder m_folder;
    FolderWatch m_watch {m_folder.path()};
    std::optional<ProgramRun> m_run;
};

TEST_F(OnWaylandTest, aCutUpByKeyLeavesTheClipboardEmpty)
{
    m_compositor.copy("copied before");
    ASSERT_TRUE(waitUntil([&] { return m_compositor.clipboard() == "copied before"; }));
    start();

    EXPECT_TRUE(m_compositor.typeUntil({"-k", "F6"}, [&] { return !m_compositor.clipboard(); }))
        << "the clipboard holds " << m_compositor.clipboard().value_or("nothing");
}

TEST_F(OnWaylandTest, saveByKeyWritesTheFileAndExitByKeyThePreferences)
{
    start();

    ASSERT_TRUE(m_compositor.typeUntil(
        {"-M", "ctrl", "s", "-m", "ctrl"}, [&] { return m_watch.writes(kQuickSave) > 0; }));
    ASSERT_TRUE(m_compositor.typeUntil(
        {"-M", "ctrl", "q", "-m", "ctrl"}, [&] { return m_run->hasEnded(); }));

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    const std::optional<std::string> saved = readBytes(m_folder.path(kQuickSave));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->starts_with("\"") && saved->ends_with("\"\r\n")) << *saved;
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

TEST_F(OnWaylandTest, aSignalEndsTheProgramThroughTheExitPath)
{
    start();

    m_run->signal(SIGTERM);

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

// A Wayland session often has an X server beside the compositor (Xwayland). The
// program, a Wayland client there, shows nothing on it and leaves its
// clipboard alone, also when a cut-up empties the Wayland one.
TEST_F(OnWaylandTest, anXServerBesideTheCompositorIsLeftAlone)
{
    PrivateDisplay display;
    if (!display.running())
        GTEST_SKIP() << "no Xvfb to stand beside the compositor";
    XClient client(display.name());
    ASSERT_TRUE(client.ownClipboard());
    m_compositor.copy("copied before");
    ASSERT_TRUE(waitUntil([&] { return m_compositor.clipboard() == "copied before"; }));
    start(display.name());

    ASSERT_TRUE(m_compositor.typeUntil({"-k", "F6"}, [&] { return !m_compositor.clipboard(); }));

    EXPECT_TRUE(client.windowsOf(m_run->pid()).empty());
    m_run->signal(SIGTERM);
    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_TRUE(client.ownsClipboard());
}

} // namespace
} // namespace glossmill::testing
