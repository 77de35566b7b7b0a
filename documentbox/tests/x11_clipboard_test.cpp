// The system clipboard after a cut-up, on a real X server: a copy that another
// program makes while the cut-up runs is gone afterwards. And the keys as an X
// desktop binds them, where redo is Ctrl+Shift+Z alone. The test starts an Xvfb
// server of its own and is skipped (exit code 77) when there is none.
#include "documentbox/box_edit_buffer.h"
#include "documentbox/document_box.h"
#include "engine/cut_up.h"
#include "engine/random_picks.h"
#include "engine/testing/scripted_draws.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glossmill {
namespace {

constexpr int kSkipped = 77;

// An Xvfb server on a display number of its own choosing, stopped at the end,
// and by the kernel should the test die first.
class XvfbServer {
public:
    XvfbServer()
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
            runServer(pipeEnds[1]);
        ::close(pipeEnds[1]);
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        char c = 0;
        while (m_pid > 0 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeEnds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~XvfbServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::optional<std::string>& display() const { return m_display; }

private:
    // In the child: Xvfb, quiet, ending with its parent.
    [[noreturn]] static void runServer(int displayFd)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(displayFd);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            "640x480x24", nullptr};
        ::execvp("Xvfb", const_cast<char**>(argv));
        ::_exit(127);
    }

    pid_t m_pid = -1;
    std::optional<std::string> m_display;
};

// Another program on the same display: a connection of its own that can take
// the CLIPBOARD selection and tell who holds it.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& display)
        : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        m_clipboard = atom("CLIPBOARD");
        m_stamp = atom("GLOSSMILL_TEST_STAMP");
    }
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The X server's time now, read from the event a property change brings.
    xcb_timestamp_t serverTime()
    {
        xcb_change_property(
            m_connection, XCB_PROP_MODE_APPEND, m_window, m_stamp, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        for (;;) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                xcb_wait_for_event(m_connection), &std::free);
            if (!event)
                return XCB_CURRENT_TIME;
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
        }
    }

    // Copies as a program does, with the time of its own latest event, here one
    // that the server stamped later than since.
    void copyLaterThan(xcb_timestamp_t since)
    {
        xcb_timestamp_t now = serverTime();
        // The server counts milliseconds; each round trip takes the next reading.
        while (now <= since)
            now = serverTime();
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, now);
        // Waits until the server has made the copy, as the other program's own
        // round trips would: requests of two connections have no order of their own.
        owner();
    }

    bool ownsClipboard() { return owner() == m_window; }

    xcb_window_t owner()
    {
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(
                m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr),
            &std::free);
        return reply ? reply->owner : XCB_NONE;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                xcb_intern_atom(
                    m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_stamp = XCB_NONE;
};

OtherProgram* g_other = nullptr;

// Scripted draws that, at one draw in the middle of the run, let something
// happen there.
class DrawsWithAnEvent final : public UniformSource {
public:
    DrawsWithAnEvent(std::size_t at, std::function<void()> event)
        : m_draws(testing::pickDraws({{3, 7}, {9, 20}, {1, 30}, {6, 12}, {2, 1}, {10, 35}}))
        , m_at(at)
        , m_event(std::move(event))
    {
    }
    double next() override
    {
        if (m_taken == m_at)
            m_event();
        return m_draws[m_taken++ % m_draws.size()];
    }

private:
    std::vector<double> m_draws;
    std::size_t m_at;
    std::size_t m_taken = 0;
    std::function<void()> m_event;
};

// A mash of the box as the main window runs one, count + 1 passes.
void mash(DocumentBox& box, CutUpState& state, std::int16_t count)
{
    state.passIndex = 0;
    BoxEditBuffer buffer(box);
    BoxClipboard clipboard(*QGuiApplication::clipboard());
    mashCutUp(buffer, clipboard, count, 4, state);
    buffer.commit();
    clipboard.finish();
}

TEST(X11ClipboardTest, aCopyThatAnotherProgramMakesDuringACutUpIsGoneAfterIt)
{
    struct Row {
        const char* name;
        bool programHeldItBefore;
    };
    const Row rows[] = {
        {"the program held the clipboard before", true}, {"another program held it before", false}};
    for (const Row& row : rows) {
        DocumentBox box;
        box.loadExactText(U"Every copy made during the run must be gone afterwards.");
        if (row.programHeldItBefore)
            QGuiApplication::clipboard()->setText(QStringLiteral("copied in the box"));
        else
            g_other->copyLaterThan(g_other->serverTime());
        QCoreApplication::processEvents();
        const xcb_timestamp_t start = g_other->serverTime();
        CutUpState state(
            std::make_unique<DrawsWithAnEvent>(40, [start] { g_other->copyLaterThan(start); }));
        mash(box, state, 20);
        ASSERT_EQ(state.passIndex, 21) << row.name;
        EXPECT_EQ(g_other->owner(), static_cast<xcb_window_t>(XCB_NONE)) << row.name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << row.name;
    }
}

TEST(X11ClipboardTest, aCutUpThatRunsNoPassLeavesAnotherProgramsCopyAlone)
{
    DocumentBox box;
    box.loadExactText(U"Nothing happens to this text at all.");
    g_other->copyLaterThan(g_other->serverTime());
    CutUpState state(std::make_unique<testing::ScriptedUniformSource>(std::vector {0.5}));
    mash(box, state, -1);
    EXPECT_EQ(state.passIndex, 0);
    EXPECT_TRUE(g_other->ownsClipboard());
}

void press(DocumentBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&box, &event);
}

TEST(X11KeysTest, ctrlYRedoesAsCtrlShiftZDoesAWholeCutUpToo)
{
    const std::pair<const char*, Qt::KeyboardModifiers> redoKeys[] = {
        {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier}, {"Ctrl+Y", Qt::ControlModifier}};
    for (const auto& [name, modifiers] : redoKeys) {
        const Qt::Key key = modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
        DocumentBox box;
        box.loadExactText(U"Each redo key brings back what undo took.");
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&box, &typed);
        const std::u32string edited = box.exactText();
        press(box, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_NE(box.exactText(), edited) << name;
        press(box, key, modifiers);
        EXPECT_EQ(box.exactText(), edited) << name;

        CutUpState state(std::make_unique<testing::ScriptedUniformSource>(
            testing::pickDraws({{3, 7}, {9, 20}, {1, 30}})));
        mash(box, state, 5);
        const std::u32string mashed = box.exactText();
        ASSERT_NE(mashed, edited) << name;
        press(box, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(box.exactText(), edited) << name;
        press(box, key, modifiers);
        EXPECT_EQ(box.exactText(), mashed) << name << ", the whole cut-up";
    }
}

} // namespace
} // namespace glossmill

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const glossmill::XvfbServer server;
    if (!server.display()) {
        std::fprintf(stderr, "No Xvfb to run the X11 clipboard test on: skipped.\n");
        return glossmill::kSkipped;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(*server.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    glossmill::OtherProgram other(*server.display());
    glossmill::g_other = &other;
    return RUN_ALL_TESTS();
}
