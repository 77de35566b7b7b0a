// The programs on an X display of their own: how they end there (the display
// taken away, a clipboard to hand over, a warning box open, a file-size limit,
// a typed text to keep in a recovery copy), how the document box meets a window
// manager's frame, and how a recovery copy opens again.
#include "program/testing/program_run.h"
#include "program/testing/tested_program.h"
#include "x_display.h"

#include "textfiles/testing/file_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace glossmill::testing {
namespace {

const std::string kPreferences = "cutup Preferences.dat";
const std::string kSavedLayout = " 47  23 a\r\n";
const std::string kQuickSave = "file 1.txt ";

// What each file in the folder holds.
std::vector<std::string> copiesIn(const std::string& folder)
{
    std::vector<std::string> copies;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
        copies.push_back(readBytes(entry.path()).value_or(""));
    return copies;
}

constexpr xcb_keysym_t kKeyA = 0x61;
constexpr xcb_keysym_t kKeyC = 0x63;
constexpr xcb_keysym_t kKeyQ = 0x71;
constexpr xcb_keysym_t kKeyS = 0x73;
constexpr xcb_keysym_t kKeyNine = 0x39;
constexpr xcb_keysym_t kKeyTab = 0xff09;
constexpr xcb_keysym_t kKeyF5 = 0xffc2;

// Notes when a program opens a file.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN) < 0)
            throw std::runtime_error("cannot watch " + path);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // False when the file was not opened in time.
    bool waitForOpen()
    {
        pollfd ready {m_fd, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count()))
            > 0;
    }

private:
    int m_fd = -1;
};

class OnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_display.running())
            GTEST_SKIP() << "no Xvfb to show the program on";
        ASSERT_TRUE(m_client.connected());
    }

    ProgramRun& start(Launch launch = {})
    {
        launch.folder = m_folder.path();
        launch.display = Display::X11;
        launch.xDisplay = m_display.name();
        return m_run.emplace(testedProgram(), launch);
    }

    // Types text in place of the document's, then copies it: once the program
    // owns the clipboard it has taken every key before.
    void typeInPlaceOfTheText(xcb_window_t window, const std::string& text)
    {
        m_client.focus(window);
        m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyA);
        for (const char letter : text)
            m_client.typeKey(window, 0, static_cast<xcb_keysym_t>(letter));
        m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyA);
        m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyC);
        ASSERT_TRUE(waitUntil([&] { return m_client.selectionOwner("CLIPBOARD") != XCB_NONE; }));
    }

    // The program's first window, once it has the given number of them.
    xcb_window_t waitForWindows(std::size_t count)
    {
        std::vector<xcb_window_t> windows;
        const bool shown = waitUntil([&] {
            windows = m_client.windowsOf(m_run->pid());
            return windows.size() >= count || m_run->hasEnded();
        }) && windows.size() >= count;
        EXPECT_TRUE(shown) << count << " windows";
        return windows.empty() ? XCB_NONE : windows.front();
    }

    PrivateDisplay m_display;
    XClient m_client {m_display.name()};
    TemporaryFolder m_folder;
    FolderWatch m_watch {m_folder.path()};
    std::optional<ProgramRun> m_run;
};

TEST_F(OnDisplayTest, losingTheDisplaySavesThePreferencesOnce)
{
    Launch launch;
    launch.leaksChecked = false;
    start(launch);
    waitForWindows(1);

    m_display.end();

    // Qt ends the program with a status of its own; what counts is the file.
    EXPECT_THAT(m_run->waitForEnd(), ::testing::StartsWith("exit status"));
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

TEST_F(OnDisplayTest, textCopiedFromTheDocumentOutlivesTheProgramInTheClipboardManager)
{
    ASSERT_TRUE(m_client.becomeClipboardManager());
    start();
    const xcb_window_t window = waitForWindows(1);
    m_client.focus(window);
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyA);
    for (const char letter : std::string("copied"))
        m_client.typeKey(window, 0, static_cast<xcb_keysym_t>(letter));
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyA);
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyC);
    ASSERT_TRUE(waitUntil([&] { return m_client.selectionOwner("CLIPBOARD") != XCB_NONE; }));

    m_run->signal(SIGTERM);
    const std::optional<std::string> saved = m_client.saveClipboardOnRequest();

    EXPECT_EQ(saved, "copied") << "nullopt: the program asked no clipboard manager to save";
    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
}

// What was typed and never saved survives a signal, or the loss of the display,
// in a recovery copy.
TEST_F(OnDisplayTest, aSignalKeepsATypedTextInARecoveryCopy)
{
    const TemporaryFolder state;
    Launch launch;
    launch.environment = {"XDG_STATE_HOME=" + state.path()};
    start(launch);
    typeInPlaceOfTheText(waitForWindows(1), "kept");

    m_run->signal(SIGTERM);

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(copiesIn(state.path("glossmill")), std::vector<std::string> {"kept"});
}

TEST_F(OnDisplayTest, losingTheDisplayKeepsATypedTextInARecoveryCopy)
{
    Launch launch;
    launch.leaksChecked = false;
    start(launch);
    typeInPlaceOfTheText(waitForWindows(1), "kept");

    m_display.end();

    EXPECT_THAT(m_run->waitForEnd(), ::testing::StartsWith("exit status"));
    EXPECT_EQ(copiesIn(m_folder.path(".local/state/glossmill")), std::vector<std::string> {"kept"});
}

// A file where the folder of the copies should be: the end is as it always is.
TEST_F(OnDisplayTest, aRecoveryCopyThatCannotBeWrittenChangesNothingOfTheEnd)
{
    const TemporaryFolder state;
    writeBytes(state.path("glossmill"), "in the way");
    Launch launch;
    launch.environment = {"XDG_STATE_HOME=" + state.path()};
    start(launch);
    typeInPlaceOfTheText(waitForWindows(1), "lost");

    m_run->signal(SIGTERM);

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

// --recover opens the newest copy, from the home's state folder by default; a
// Save then writes the quick-save file, not the copy, and with the text saved
// the end keeps no new copy. The simple edition, which has no Open, refuses it
// before any window.
TEST_F(OnDisplayTest, recoverOpensTheNewestCopyAsATextWithNoFileOfItsOwn)
{
    const std::string copies = m_folder.path(".local/state/glossmill");
    std::filesystem::create_directories(copies);
    const std::string older = copies + "/2026-12-13T10-41-36.123Z.txt";
    const std::string newest = copies + "/2026-12-13T10-41-37.000Z.txt";
    writeBytes(older, "older");
    writeBytes(newest, "the newest\r\ntext");
    Launch launch;
    launch.arguments = {"--recover"};
    start(launch);
    if (testedProgram().ends_with("-simple")) {
        EXPECT_EQ(m_run->waitForEnd(), "exit status 2");
        return;
    }
    const xcb_window_t window = waitForWindows(1);
    m_client.focus(window);
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyS);

    ASSERT_TRUE(m_watch.waitForWrite(kQuickSave));
    EXPECT_EQ(readBytes(m_folder.path(kQuickSave)), "\"the newest\r\ntext\"\r\n");
    m_run->signal(SIGTERM);
    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(newest), "the newest\r\ntext");
    EXPECT_EQ(readBytes(older), "older");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(copies),
                  std::filesystem::directory_iterator()),
        2);
}

// ulimit -f 0, as batch and shared machines set it: no file can be written.
TEST_F(OnDisplayTest, underAFileSizeLimitOfNothingTheWindowShowsAndTheEndIsClean)
{
    Launch launch;
    launch.fileSizeLimit = 0;
    start(launch);
    waitForWindows(1);

    m_run->signal(SIGTERM);

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
}

// A window manager frames the window after the program's first Resize and moves
// it into the frame; the box must still end up fitted to the outer size, frame
// included: its height is that less 2222 twips.
TEST_F(OnDisplayTest, documentBoxIsFittedToTheWindowManagersFrameFromTheStart)
{
    const std::string windowManager = findOnPath("openbox");
    if (windowManager.empty())
        GTEST_SKIP() << "no openbox to frame the window";
    Launch managed;
    managed.folder = m_folder.path();
    managed.display = Display::X11;
    managed.xDisplay = m_display.name();
    ProgramRun frames(windowManager, managed);
    ASSERT_TRUE(m_client.windowManagerFrames());
    start();
    const xcb_window_t window = waitForWindows(1);
    std::optional<FrameExtents> frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = m_client.frameExtents(window)).has_value(); }));
    ASSERT_GT(frame->top + frame->bottom, 0U);

    constexpr std::uint32_t kBoxBackground = 0x000040;
    constexpr int kColumnInsideTheBox = 100;
    double expected = 0;
    int shown = 0;
    const bool fitted = waitUntil([&] {
        const int outerHeight
            = m_client.height(window) + static_cast<int>(frame->top + frame->bottom);
        expected = (outerHeight * 15 - 2222) / 15.0;
        const auto rows = m_client.rowsOfColour(window, kColumnInsideTheBox, kBoxBackground);
        shown = rows ? rows->second - rows->first + 1 : 0;
        // The box's own border may or may not show the background.
        return std::abs(shown - expected) <= 3;
    });
    EXPECT_TRUE(fitted) << "box " << shown << " px high, " << expected << " expected";
}

// A save past the file-size limit fails and shows its warning box, whose event
// loop then runs inside the main window's: the end must reach through it.
TEST_F(OnDisplayTest, aSignalWhileAWarningIsOpenStillEndsThroughTheExitPath)
{
    Launch launch;
    launch.fileSizeLimit = 64;
    start(launch);
    const xcb_window_t window = waitForWindows(1);
    m_client.focus(window);
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyS);
    waitForWindows(2);

    m_run->signal(SIGTERM);

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

// Before Qt starts, the program looks whether the X server answers. An X server
// whose last client leaves starts afresh or, as here, ends: that look must not
// be the last client to leave before Qt's own connection is made.
TEST(DisplayOfItsOwnTest, aDisplayWithNoOtherClientTakesTheWindow)
{
    PrivateDisplay display(PrivateDisplay::LastClientGone::End);
    if (!display.running())
        GTEST_SKIP() << "no Xvfb to show the program on";
    TemporaryFolder folder;
    FolderWatch watch(folder.path());
    Launch launch;
    launch.folder = folder.path();
    launch.display = Display::X11;
    launch.xDisplay = display.name();
    ProgramRun run(testedProgram(), launch);

    ASSERT_TRUE(waitUntil([&] { return watch.writes(kPreferences) > 0 || run.hasEnded(); }));
    run.signal(SIGTERM);

    EXPECT_EQ(run.waitForEnd(), "exit status 0");
    EXPECT_EQ(watch.writes(kPreferences), 2);
}

enum class WayOut { Signal, CloseBox, ExitKeys };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& way, std::ostream* out)
{
    *out << way.name;
}

class WayOutDuringACutUpTest : public OnDisplayTest,
                               public ::testing::WithParamInterface<WayOutCase> { };

// A thousand whole-word passes on four million characters with one space: each
// word scan walks millions of them, and the cut-up would take minutes. A way out
// stops it and ends the program at once, through its exit path. The window
// manager's close request reaches a window that the progress dialog blocks,
// where Qt itself drops it.
TEST_P(WayOutDuringACutUpTest, stopsTheCutUpAndEndsThroughTheExitPath)
{
    std::string text(4'000'000, 'z');
    text[3'000'000] = ' ';
    const std::string document = m_folder.path("long.txt");
    writeBytes(document, text);
    OpenWatch opening(document);
    Launch launch;
    launch.arguments = {document};
    start(launch);
    const xcb_window_t window = waitForWindows(1);
    // The program opens the file in one piece once it has begun: what it is
    // sent from now on comes after the open.
    ASSERT_TRUE(opening.waitForOpen());
    m_client.focus(window);
    m_client.typeKey(window, 0, kKeyTab);
    m_client.typeKey(window, XCB_MOD_MASK_CONTROL, kKeyA);
    for (int digit = 0; digit < 3; ++digit)
        m_client.typeKey(window, 0, kKeyNine);
    m_client.typeKey(window, 0, kKeyF5);
    waitForWindows(2);
    xcb_window_t progress = XCB_NONE;
    for (const xcb_window_t shown : m_client.windowsOf(m_run->pid())) {
        if (shown != window)
            progress = shown;
    }
    ASSERT_NE(progress, XCB_NONE) << "no progress dialog";

    const auto asked = std::chrono::steady_clock::now();
    switch (GetParam().way) {
    case WayOut::Signal:
        m_run->signal(SIGTERM);
        break;
    case WayOut::CloseBox:
        m_client.requestClose(window);
        break;
    case WayOut::ExitKeys:
        // As a window manager gives the keys to a dialog that comes up. Qt hands
        // a key to the window it has seen take the focus, and X tells it of the
        // focus before the key.
        m_client.focus(progress);
        m_client.typeKey(progress, XCB_MOD_MASK_CONTROL, kKeyQ);
        break;
    }

    EXPECT_EQ(m_run->waitForEnd(), "exit status 0");
    // Measured, not held to: the figure depends on the machine's load.
    std::cout << GetParam().name << ": ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - asked)
                     .count()
              << " ms after\n";
    EXPECT_EQ(readBytes(m_folder.path(kPreferences)), kSavedLayout);
    EXPECT_EQ(m_watch.writes(kPreferences), 2);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, WayOutDuringACutUpTest,
    ::testing::Values(WayOutCase {"Sigterm", WayOut::Signal},
        WayOutCase {"CloseBox", WayOut::CloseBox}, WayOutCase {"CtrlQ", WayOut::ExitKeys}),
    [](const ::testing::TestParamInfo<WayOutCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace glossmill::testing
