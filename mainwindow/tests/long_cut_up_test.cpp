// A long cut-up in the main window: when its progress shows, how Cancel takes it
// back, what waits for its end and how the ways out stop it. Time is the test's
// own: a clock that moves on with each draw of the cut-up, so a run is as long
// as the test wants, whatever the machine.
#include "mainwindow/testing/test_edition.h"
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "documentbox/testing/document_box_probe.h"
#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "widgets/testing/drag_and_drop.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextDocument>

#include <chrono>
#include <functional>
#include <random>

namespace glossmill::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Draws that place every pick inside a text of 40 characters or more, in a loop
// long enough that no two passes of a run draw alike.
std::vector<double> draws()
{
    std::mt19937 picks(19);
    std::vector<double> result;
    for (int pair = 0; pair < 997; ++pair) {
        result.push_back(smallPickDraw(1 + static_cast<int>(picks() % 10)));
        result.push_back(bigPickDraw(1 + static_cast<int>(picks() % 40)));
    }
    return result;
}

// The draws in a loop, with a clock that moves on by step with each of them,
// and something done once, just before the draw numbered at is taken.
class TimedDraws final : public UniformSource {
public:
    TimedDraws(
        Clock::time_point& now, Clock::duration step, std::size_t at, std::function<void()> action)
        : m_now(now)
        , m_step(step)
        , m_at(at)
        , m_action(std::move(action))
    {
    }
    double next() override
    {
        if (m_taken == m_at && m_action)
            m_action();
        m_now += m_step;
        return m_draws[m_taken++ % m_draws.size()];
    }
    std::size_t taken() const { return m_taken; }

private:
    Clock::time_point& m_now;
    Clock::duration m_step;
    std::size_t m_at;
    std::function<void()> m_action;
    std::vector<double> m_draws = draws();
    std::size_t m_taken = 0;
};

enum class Mode { Mash, WholeWord };

// Lines of words with breaks of every kind and letters outside ASCII.
const std::u32string kWords
    = U"Zwölf Boxkämpfer\r\njagen 🦊 Eva\rquer\nüber den Sylter\r\nDeich "
      U"und weiter bis ans Meer";
// One space, far from the start: each word scan walks millions of code points.
std::u32string oneSpaceText()
{
    std::u32string text(3'000'000, U'z');
    text[2'500'000] = U' ';
    return text;
}

class LongCutUpTest : public WindowFixture {
protected:
    // A shown window with text, where a click of mode runs `passes` passes; the
    // clock moves on by step with each draw, and action runs before draw at.
    MainWindow& start(Mode mode, const std::u32string& text, int passes, Clock::duration step,
        std::size_t at, std::function<void()> action)
    {
        auto source = std::make_unique<TimedDraws>(m_now, step, at, std::move(action));
        m_draws = source.get();
        MainWindow& w = open(testEdition(), std::move(source), [this] { return m_now; });
        w.show();
        const QString count = QString::number(passes - 1);
        if (mode == Mode::Mash) {
            settingsBox("txtCutNumber").setText(count);
            settingsBox("txtLength").setText(QStringLiteral("4"));
        } else {
            wordCountBox().setText(count);
        }
        documentBox().setExactText(text);
        m_mode = mode;
        return w;
    }

    void clickScissors() { click(m_mode == Mode::Mash ? "CmdCut" : "cmdcut2"); }

    // What the click gives when nothing stops it, from the same draws in memory.
    std::u32string undisturbed(const std::u32string& text, int passes)
    {
        MemoryEditBuffer buffer(text);
        MemoryClipboard clipboard;
        CutUpState cutUp(std::make_unique<ScriptedUniformSource>(draws()));
        const auto count = static_cast<std::int16_t>(passes - 1);
        if (m_mode == Mode::Mash)
            mashCutUp(buffer, clipboard, count, 4, cutUp);
        else
            wholeWordCutUp(buffer, clipboard, count, cutUp);
        return buffer.text();
    }

    QProgressDialog* progress() { return window().findChild<QProgressDialog*>(); }
    DocumentBox& box() { return documentBox(); }
    std::size_t drawsTaken() const { return m_draws->taken(); }

private:
    Clock::time_point m_now {};
    TimedDraws* m_draws = nullptr;
    Mode m_mode = Mode::Mash;
};

// Draws per pass when every pick lies inside the text at once.
constexpr std::size_t kMashDraws = 10;
constexpr std::size_t kWholeWordDraws = 4;

TEST_F(LongCutUpTest, theProgressShowsAtTheFirstReadingAfterHalfASecond)
{
    struct Row {
        const char* name;
        Mode mode;
        std::u32string text;
        int passes;
        Clock::duration step;
        std::size_t lookAt;
    };
    const Row rows[] = {
        // 0.1 s a pass: the progress shows after the fifth.
        {"mash passes of a tenth of a second", Mode::Mash, kWords, 40, 10ms, 5 * kMashDraws + 2},
        // The clock passes half a second in the first word scan of the first
        // pass, which walks 2.5 million characters.
        {"whole-word pass on a long text with one space", Mode::WholeWord, oneSpaceText(), 3, 300ms,
            2},
    };
    for (const Row& row : rows) {
        bool shown = false;
        bool modal = false;
        bool overTheWindow = false;
        auto look = [&] {
            const QProgressDialog* shownBox = progress();
            shown = shownBox && shownBox->isVisible();
            modal = shown && QApplication::activeModalWidget() == shownBox;
            overTheWindow = shown
                && (shownBox->frameGeometry().center() - window().frameGeometry().center())
                        .manhattanLength()
                    <= 8;
        };
        start(row.mode, row.text, row.passes, row.step, row.lookAt, look);
        clickScissors();
        EXPECT_TRUE(shown) << row.name;
        EXPECT_TRUE(modal) << row.name;
        EXPECT_TRUE(overTheWindow) << row.name;
        EXPECT_EQ(progress(), nullptr) << row.name << ": the progress went with the cut-up";
    }
}

// Cancel, Escape and the dialog's close box, in both modes: the click is as if
// it had never been made.
TEST_F(LongCutUpTest, cancelTakesTheCutUpBackAsIfItHadNeverRun)
{
    struct Way {
        const char* name;
        std::function<void(QProgressDialog&)> cancel;
    };
    const Way ways[] = {
        {"Cancel",
            [](QProgressDialog& shown) {
                auto* button = shown.findChild<QPushButton*>();
                ASSERT_NE(button, nullptr) << "no Cancel button";
                QTest::mouseClick(button, Qt::LeftButton);
            }},
        {"Escape", [](QProgressDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }},
        {"close box", [](QProgressDialog& shown) { shown.close(); }},
    };
    struct Run {
        const char* name;
        Mode mode;
        std::u32string text;
        Clock::duration step;
        std::size_t at;
    };
    const Run runs[] = {
        {"mash", Mode::Mash, kWords, 100ms, 9 * kMashDraws + 4},
        // Stopped in the middle of a pass, in a word scan.
        {"whole words", Mode::WholeWord, oneSpaceText(), 300ms, 9 * kWholeWordDraws + 1},
    };
    for (const Run& run : runs) {
        for (const Way& way : ways) {
            const std::string name = std::string(run.name) + ", " + way.name;
            bool cancelled = false;
            auto action = [&] {
                QProgressDialog* shownBox = progress();
                ASSERT_NE(shownBox, nullptr) << name << ": no progress shown";
                way.cancel(*shownBox);
                cancelled = true;
            };
            start(run.mode, run.text, 100, run.step, run.at, action);
            // An undo history of two steps, one of them to redo, and a selection.
            documentBox().setExactText(U"an older text that undo brings back");
            documentBox().undoStep();
            documentBox().setExactSelection({5, 7});
            const std::u32string text = box().exactText();
            ASSERT_EQ(text, run.text);
            const int undoSteps = box().document()->availableUndoSteps();
            const int redoSteps = box().document()->availableRedoSteps();
            QApplication::clipboard()->setText(QStringLiteral("copied before"));

            clickScissors();

            ASSERT_TRUE(cancelled) << name;
            EXPECT_LE(drawsTaken(), run.at + kMashDraws) << name << ": the cut-up went on";
            EXPECT_TRUE(box().exactText() == text) << name;
            EXPECT_TRUE(shownText(box()) == text) << name;
            EXPECT_EQ(box().exactSelection().start, 5) << name;
            EXPECT_EQ(box().exactSelection().length, 7) << name;
            EXPECT_EQ(box().document()->availableUndoSteps(), undoSteps) << name;
            EXPECT_EQ(box().document()->availableRedoSteps(), redoSteps) << name;
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied before")) << name;
            EXPECT_EQ(progress(), nullptr) << name;
            box().redoStep();
            EXPECT_TRUE(box().exactText() == U"an older text that undo brings back") << name;
            box().undoStep();
            EXPECT_TRUE(box().exactText() == text) << name;
            EXPECT_EQ(endings(), 0) << name;
        }
    }
}

// What reaches the window while a cut-up runs waits for its end: the cut-up
// ends as if nothing had come, and then what came runs.
TEST_F(LongCutUpTest, commandsAndQueuedCallsWaitForTheEndOfTheCutUp)
{
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(other, "the other file");
    const QString quickSave = path(QStringLiteral("file 1.txt "));
    struct Row {
        const char* name;
        // Done while the cut-up runs, its progress showing.
        std::function<void()> during;
        // The text at the end, given the cut-up's own result.
        std::function<std::u32string(const std::u32string& cut)> expected;
        // What else shows that the command came after the cut-up.
        std::function<void(const std::u32string& cut)> check = {};
    };
    const Row rows[] = {
        {"keys typed into the box", [this] { QTest::keyClicks(&box(), QStringLiteral("QQQQQ")); },
            [](const std::u32string& cut) { return cut; }},
        {"File > New", [this] { trigger("MnuNew"); },
            [](const std::u32string&) { return std::u32string(); },
            [this](const std::u32string& cut) {
                box().undoStep();
                EXPECT_TRUE(box().exactText() == cut) << "undo after New";
            }},
        {"File > Open",
            [this, &other] {
                dialog.answers = {other};
                trigger("mnuOpen");
            },
            [](const std::u32string&) { return std::u32string(U"the other file"); }},
        {"File > Save", [this] { trigger("MnuSave"); },
            [](const std::u32string& cut) { return cut; },
            [&quickSave](const std::u32string& cut) {
                EXPECT_EQ(
                    readBytes(quickSave), "\"" + std::string(cut.begin(), cut.end()) + "\"\r\n");
            }},
        {"a dropped file", [this, &other] { dragOnto(window(), *draggedFiles({other})); },
            [](const std::u32string&) { return std::u32string(U"the other file"); }},
    };
    // A plain ASCII text, so that the saved bytes are its characters.
    const std::u32string text = U"one two three four five six seven eight nine ten eleven";
    for (const Row& row : rows) {
        bool done = false;
        auto during = [&] {
            ASSERT_NE(progress(), nullptr) << row.name << ": no progress shown";
            row.during();
            done = true;
        };
        start(Mode::Mash, text, 100, 100ms, 9 * kMashDraws + 4, during);
        clickScissors();

        ASSERT_TRUE(done) << row.name;
        EXPECT_EQ(state().cutUp.passIndex, 100) << row.name << ": the cut-up was stopped";
        const std::u32string cut = undisturbed(text, 100);
        EXPECT_TRUE(box().exactText() == row.expected(cut)) << row.name;
        EXPECT_TRUE(shownText(box()) == row.expected(cut)) << row.name;
        if (row.check)
            row.check(cut);
    }
}

// The start-up open of a file named on the command line and a dropped file's
// open are calls queued before the click; the first reading of the clock hands
// them to the window, which holds them until the cut-up has ended.
TEST_F(LongCutUpTest, anOpenQueuedBeforeTheClickRunsAfterTheCutUp)
{
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(other, "the other file");
    const std::u32string text = kWords;
    MainWindow& w = start(Mode::Mash, text, 100, 100ms, 0, {});
    QMetaObject::invokeMethod(
        &w, [&w, other] { w.openDocument(other); }, Qt::QueuedConnection);
    clickScissors();

    EXPECT_EQ(state().cutUp.passIndex, 100);
    EXPECT_TRUE(box().exactText() == U"the other file");
    EXPECT_TRUE(shownText(box()) == U"the other file");
    EXPECT_EQ(currentPath(), other);
    EXPECT_FALSE(box().document()->isUndoAvailable()) << "an open starts a fresh history";
}

// File > Exit, Ctrl+Q in the progress dialog, the window's close box, and the
// exit path that the signals and the end of the session take: the cut-up stops
// at once, is taken back, the preferences are written once and the program ends
// once.
TEST_F(LongCutUpTest, everyWayOutStopsTheCutUpAndEndsOnce)
{
    struct Row {
        const char* name;
        std::function<void(QProgressDialog&)> leave;
    };
    const Row rows[] = {
        {"File > Exit", [this](QProgressDialog&) { trigger("MnuExit"); }},
        {"Ctrl+Q in the progress dialog",
            [](QProgressDialog& shown) {
                QTest::keyClick(&shown, Qt::Key_Q, Qt::ControlModifier);
            }},
        // As the dialog comes up, the desktop may still give the keys to the window.
        {"Ctrl+Q in the window",
            [this](QProgressDialog&) { QTest::keyClick(&box(), Qt::Key_Q, Qt::ControlModifier); }},
        {"close box of the window", [this](QProgressDialog&) { window().close(); }},
        {"exit path", [this](QProgressDialog&) { window().savePreferencesAndQuit(); }},
    };
    const std::string preferences = "cutup Preferences.dat";
    for (const Row& row : rows) {
        std::size_t drawsBefore = 0;
        auto leave = [&] {
            QProgressDialog* shownBox = progress();
            ASSERT_NE(shownBox, nullptr) << row.name << ": no progress shown";
            drawsBefore = drawsTaken();
            row.leave(*shownBox);
        };
        MainWindow& w = start(Mode::Mash, kWords, 100, 100ms, 9 * kMashDraws + 4, leave);
        const int endingsBefore = endings();

        clickScissors();

        EXPECT_EQ(endings(), endingsBefore + 1) << row.name;
        EXPECT_LE(drawsTaken(), drawsBefore + kMashDraws) << row.name << ": the cut-up went on";
        EXPECT_TRUE(box().exactText() == kWords) << row.name << ": the cut-up was not taken back";
        const std::string written = readBytes(path(QString::fromStdString(preferences)));
        EXPECT_EQ(written, " 99  4 a\r\n") << row.name;

        // Nothing writes them again or ends twice.
        state().settings.mashCount = 5;
        w.savePreferencesAndQuit();
        w.close();
        EXPECT_EQ(endings(), endingsBefore + 1) << row.name;
        EXPECT_EQ(readBytes(path(QString::fromStdString(preferences))), written) << row.name;
    }
}

} // namespace
} // namespace glossmill::testing
