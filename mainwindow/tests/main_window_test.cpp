// The main window of the test edition: what its pictures, menus and boxes do,
// long cut-ups and their progress, the way out and the resize rule.
#include "mainwindow/testing/test_edition.h"
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "documentbox/testing/document_box_probe.h"
#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "look/twips.h"
#include "settings/settings_window.h"
#include "settings/testing/settings_window_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace glossmill::testing {
namespace {

using MainWindowTest = WindowFixture;

// Draws that place every pick inside a 40-character text, with a few misses
// that drawBelowLength has to skip.
std::vector<double> scriptedDraws()
{
    // Fourteen draws in small/big pairs that the sources below reuse in a loop; the big pick of
    // 2000 lies outside a 40-character text, so it is one of the misses.
    return {smallPickDraw(3), bigPickDraw(7), smallPickDraw(9), bigPickDraw(2000), smallPickDraw(1),
        bigPickDraw(30), smallPickDraw(6), bigPickDraw(12), smallPickDraw(2), bigPickDraw(1),
        smallPickDraw(10), bigPickDraw(35), smallPickDraw(4), bigPickDraw(19)};
}

// CR LF pairs, a lone CR and LF, letters outside ASCII and an emoji.
const std::u32string kMixedText
    = U"Zwölf Boxkämpfer\r\njagen 🦊 Eva\rquer\nüber den Sylter\r\nDeich";

// Runs the given cut on an in-memory buffer with the same draws a freshly opened window gets, so
// the result is what the document box must show afterwards; caret receives the buffer's selection
// start and must point somewhere.
std::u32string memoryResult(std::u32string_view text,
    const std::function<void(EditBuffer&, ScratchClipboard&, CutUpState&)>& cut,
    std::int32_t* caret)
{
    MemoryEditBuffer buffer(text);
    MemoryClipboard clipboard;
    // A new scripted source on every call, so the draws start from the first, just as they do in
    // each newly opened window.
    CutUpState state(std::make_unique<ScriptedUniformSource>(scriptedDraws()));
    cut(buffer, clipboard, state);
    *caret = buffer.selectionStart();
    return buffer.text();
}

// The four info items may show things elsewhere, but the text, the caption and the message list
// must stay as they were.
TEST_F(MainWindowTest, infoItemsChangeNothing)
{
    MainWindow& w = open(testEdition());
    const QString caption = w.windowTitle();
    for (const char* item : {"mnusimple", "mnuMade", "mnuDate", "mnuWeb"})
        trigger(item);
    EXPECT_EQ(documentBox().exactText(), testEdition().introText);
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, scissorClicksCutTheBoxAsTheEngineCutsMemory)
{
    struct Row {
        const char* name;
        std::u32string text;
    };
    const Row rows[] = {
        {"mixed breaks", kMixedText},
        // The mash brings the U+FEFF before the last fox to the very start.
        {"byte-order marks, separators and emoji at both ends",
            U"🦊\u2029ab cd\r\nef gh\rij\nkl mn\u2029op qr st\uFDD0uv \uFEFF🦊\u2029\uFEFF"},
        {"breaks of every kind at both ends", U"\r\n\r\n\rab cd ef\ngh ij kl mn op qr\r\n\n\r"},
    };
    for (const Row& row : rows) {
        // Opening a new window per row restarts the scripted draws, which the memory run below
        // also starts from the beginning.
        open(testEdition(), scriptedDraws());
        // A count of 5 runs six passes, so the pass index ends at 6; the word cut below reads 7
        // and ends at 8.
        settingsBox("txtCutNumber").setText(QStringLiteral("5"));
        settingsBox("txtLength").setText(QStringLiteral("4"));
        documentBox().setExactText(row.text);
        click("CmdCut");
        std::int32_t caret = 0;
        const std::u32string mashed = memoryResult(
            row.text,
            [](EditBuffer& b, ScratchClipboard& c, CutUpState& s) { mashCutUp(b, c, 5, 4, s); },
            &caret);
        EXPECT_EQ(documentBox().exactText(), mashed) << row.name;
        EXPECT_EQ(shownText(documentBox()), mashed) << row.name;
        EXPECT_EQ(documentBox().exactSelection().start, caret) << row.name;
        EXPECT_EQ(state().cutUp.passIndex, 6) << row.name;

        // A fresh window so that the scripted draws start over.
        open(testEdition(), scriptedDraws());
        documentBox().setExactText(row.text);
        // The two backspaces clear the default count of 13 (see
        // wholeWordClickWithoutTypingRunsThirteenPasses), so the typed 7 becomes the whole count,
        // as the next check confirms.
        QTest::keyClick(&wordCountBox(), Qt::Key_Backspace);
        QTest::keyClick(&wordCountBox(), Qt::Key_Backspace);
        QTest::keyClicks(&wordCountBox(), QStringLiteral("7"));
        EXPECT_EQ(state().settings.wordCount, 7) << row.name;
        click("cmdcut2");
        const std::u32string cut = memoryResult(
            row.text,
            [](EditBuffer& b, ScratchClipboard& c, CutUpState& s) { wholeWordCutUp(b, c, 7, s); },
            &caret);
        EXPECT_EQ(documentBox().exactText(), cut) << row.name;
        EXPECT_EQ(shownText(documentBox()), cut) << row.name;
        EXPECT_EQ(documentBox().exactSelection().start, caret) << row.name;
        EXPECT_EQ(state().cutUp.passIndex, 8) << row.name;
    }
}

// A mash only moves characters: the size and the sorted characters stay the same, and the U+FEFF
// that lands first must not be dropped by the box.
TEST_F(MainWindowTest, aByteOrderMarkThatAMashBringsToTheStartStays)
{
    const std::u32string text
        = U"🦊\u2029ab cd\r\nef gh\rij\nkl mn\u2029op qr st\uFDD0uv \uFEFF🦊\u2029\uFEFF";
    open(testEdition(), scriptedDraws());
    settingsBox("txtCutNumber").setText(QStringLiteral("5"));
    settingsBox("txtLength").setText(QStringLiteral("4"));
    documentBox().setExactText(text);
    click("CmdCut");
    const std::u32string mashed = documentBox().exactText();
    ASSERT_EQ(mashed.size(), text.size());
    EXPECT_EQ(mashed.front(), U'\uFEFF');
    EXPECT_EQ(sortedCharacters(mashed), sortedCharacters(text));
}

// The scripted draws with a clock that moves on by step with each of them, and
// a look at the window at one of the draws.
class SlowDraws final : public UniformSource {
public:
    // Draws that also move the test's clock; the window reads that clock, so the length of a
    // cut-up is set by step and not by the machine.
    SlowDraws(std::chrono::steady_clock::time_point& now, std::chrono::microseconds step,
        std::size_t lookAt, std::function<void()> look)
        : m_now(now)
        , m_step(step)
        , m_lookAt(lookAt)
        , m_look(std::move(look))
    {
    }
    // The clock moves on before the look, so the look sees time that already includes this draw;
    // m_taken only grows, so the look runs at most once.
    double next() override
    {
        m_now += m_step;
        if (m_taken == m_lookAt)
            m_look();
        return m_draws[m_taken++ % m_draws.size()];
    }

private:
    // Shared with the clock function handed to open, so the window's readings follow the draws.
    std::chrono::steady_clock::time_point& m_now;
    std::chrono::microseconds m_step;
    std::size_t m_lookAt;
    std::function<void()> m_look;
    std::vector<double> m_draws = scriptedDraws();
    std::size_t m_taken = 0;
};

// At 100 ms a draw, the 300th draw falls some 30 s into the run, well inside the cut-up, so the
// dialog must be up, modal and partway through.
TEST_F(MainWindowTest, aLongCutUpShowsItsProgressAndKeepsInputFromTheDocument)
{
    std::chrono::steady_clock::time_point now {};
    QProgressDialog* progress = nullptr;
    bool modal = false;
    int maximum = 0;
    int value = 0;
    // The X key goes to the window while the dialog is modal; the final comparison with the memory
    // result shows that it never reached the document.
    auto look = [&] {
        progress = window().findChild<QProgressDialog*>();
        if (!progress)
            return;
        modal = QApplication::activeModalWidget() == progress;
        maximum = progress->maximum();
        value = progress->value();
        // A key pressed while the cut-up runs must not reach the document.
        QTest::keyClick(window().windowHandle(), Qt::Key_X);
    };
    // A tenth of a second a draw: some ten seconds in all.
    MainWindow& w = open(testEdition(),
        std::make_unique<SlowDraws>(now, std::chrono::milliseconds(100), 300, look),
        [&] { return now; });
    w.show();
    // Waiting for exposure lets the progress dialog become the active modal widget instead of
    // opening behind a window that is not yet shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    settingsBox("txtCutNumber").setText(QStringLiteral("99"));
    settingsBox("txtLength").setText(QStringLiteral("4"));
    documentBox().setExactText(kMixedText);
    documentBox().setFocus();
    click("CmdCut");

    ASSERT_NE(progress, nullptr) << "no progress shown at the 300th draw";
    EXPECT_TRUE(modal);
    // A count of 99 is 100 passes, so the dialog's range ends at 100.
    EXPECT_EQ(maximum, 100);
    EXPECT_GT(value, 0);
    EXPECT_LT(value, 100);
    // Once the click returns, the cut-up is over, so its dialog must be gone.
    EXPECT_EQ(w.findChild<QProgressDialog*>(), nullptr) << "the progress went with the cut-up";
    std::int32_t caret = 0;
    EXPECT_EQ(documentBox().exactText(),
        memoryResult(
            kMixedText,
            [](EditBuffer& b, ScratchClipboard& c, CutUpState& s) { mashCutUp(b, c, 99, 4, s); },
            &caret));
}

// modal starts true, so the test also fails if the look at draw 300 (0.12 s of test time) never
// runs.
TEST_F(MainWindowTest, aShortCutUpShowsNoProgress)
{
    std::chrono::steady_clock::time_point now {};
    bool modal = true;
    auto look = [&] { modal = QApplication::activeModalWidget() != nullptr; };
    // 0.4 ms a draw: the thousand draws of a hundred passes take 0.4 s.
    open(testEdition(), std::make_unique<SlowDraws>(now, std::chrono::microseconds(400), 300, look),
        [&] { return now; });
    settingsBox("txtCutNumber").setText(QStringLiteral("99"));
    documentBox().setExactText(kMixedText);
    click("CmdCut");
    EXPECT_FALSE(modal);
}

// Without typing, the default count of 13 runs fourteen passes.
TEST_F(MainWindowTest, wholeWordClickWithoutTypingRunsThirteenPasses)
{
    open(testEdition(), scriptedDraws());
    click("cmdcut2");
    EXPECT_EQ(state().settings.wordCount, 13);
    EXPECT_EQ(state().cutUp.passIndex, 14);
}

// Three cases: a count of -1 runs no pass and leaves both the clipboard and the text; a text that
// is too short is refused, the box gets the plea and the clipboard stays; a real mash empties the
// clipboard.
TEST_F(MainWindowTest, aCutUpEmptiesTheClipboardUnlessNoPassRuns)
{
    open(testEdition(), scriptedDraws());
    QClipboard& clipboard = *QApplication::clipboard();

    clipboard.setText(QStringLiteral("copied before"));
    wordCountBox().setText(QStringLiteral("-1"));
    click("cmdcut2");
    EXPECT_EQ(clipboard.text(), QStringLiteral("copied before")) << "count -1";
    EXPECT_EQ(documentBox().exactText(), testEdition().introText);

    documentBox().setExactText(U"too short");
    wordCountBox().setText(QStringLiteral("3"));
    click("cmdcut2");
    EXPECT_EQ(clipboard.text(), QStringLiteral("copied before")) << "refused document";
    EXPECT_EQ(documentBox().exactText(), U"Please add more text");

    documentBox().setExactText(testEdition().introText);
    click("CmdCut");
    EXPECT_EQ(clipboard.text(), QString()) << "after a mash";
}

// One Undo after a cut-up brings back the text from before it, so all of its edits form a single
// undo step.
TEST_F(MainWindowTest, undoTakesBackAWholeCutUp)
{
    open(testEdition(), scriptedDraws());
    documentBox().setExactText(kMixedText);
    click("CmdCut");
    ASSERT_NE(documentBox().exactText(), kMixedText);
    QTest::keySequence(&documentBox(), QKeySequence::Undo);
    EXPECT_EQ(documentBox().exactText(), kMixedText);
}

// Closing and then delivering the deferred deletes leaves no settings window; the mash click must
// load a hidden one again, whose boxes are refilled from the settings, so the typed 007 reads back
// as 7 and runs eight passes.
TEST_F(MainWindowTest, mashClickReloadsAClosedSettingsWindowAndReadsItsRefilledBoxes)
{
    open(testEdition(), scriptedDraws());
    showSettings();
    QLineEdit& count = settingsBox("txtCutNumber");
    count.selectAll();
    QTest::keyClicks(&count, QStringLiteral("007"));
    settingsWindow().close();
    // Without this the closed window would only be scheduled for deletion and would still count as
    // loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(isSettingsWindowLoaded());

    click("CmdCut");
    ASSERT_TRUE(isSettingsWindowLoaded());
    EXPECT_FALSE(settingsWindow().isVisible());
    EXPECT_EQ(settingsBox("txtCutNumber").text(), QStringLiteral("7"));
    EXPECT_EQ(state().settings.mashCount, 7);
    EXPECT_EQ(state().cutUp.passIndex, 8);
}

// The settings window is top-level and not modal, so the main window stays usable; its back button
// only hides it.
TEST_F(MainWindowTest, settingsButtonShowsTheSettingsWindowBesideTheMainWindow)
{
    MainWindow& w = open(testEdition());
    w.show();
    click("cmdSettings");
    SettingsWindow& settings = settingsWindow();
    EXPECT_TRUE(settings.isVisible());
    EXPECT_EQ(settings.parentWidget(), nullptr);
    EXPECT_FALSE(settings.isModal());
    QTest::mouseClick(backButton(settings), Qt::LeftButton);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(w.isVisible());
}

// Ctrl+N clears the text but keeps the caption and leaves no current path.
TEST_F(MainWindowTest, newEmptiesTheDocumentOnly)
{
    MainWindow& w = showActive(testEdition());
    const QString caption = w.windowTitle();
    QTest::keyClick(&documentBox(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(documentBox().exactText(), U"");
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(currentPath(), QString());
}

// The fourth typed character does not fit, so the box holds 123 and the count follows it.
TEST_F(MainWindowTest, countBoxTakesThreeCharacters)
{
    open(testEdition());
    wordCountBox().selectAll();
    QTest::keyClicks(&wordCountBox(), QStringLiteral("1234"));
    EXPECT_EQ(wordCountBox().text(), QStringLiteral("123"));
    EXPECT_EQ(state().settings.wordCount, 123);
}

// Traced: "12\n34" is joined to "12 34", the box keeps its first three characters "12 ", and the
// count reads 12 from them.
TEST_F(MainWindowTest, countBoxKeepsAPasteOfSeveralLinesOnOneLine)
{
    struct Paste {
        const char* pasted;
        const char* expected;
        int count;
    };
    // The lines are joined first; the box then keeps what fits of the paste, as
    // the settings boxes do.
    const Paste cases[]
        = {{"12\n34", "12 ", 12}, {"4\n5", "4 5", 4}, {"1\r\n2", "1 2", 1}, {"\r\n7", "7", 7}};
    open(testEdition());
    for (const Paste& paste : cases) {
        wordCountBox().selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(paste.pasted));
        wordCountBox().paste();
        EXPECT_EQ(wordCountBox().text().toStdString(), paste.expected) << paste.pasted;
        EXPECT_EQ(state().settings.wordCount, paste.count) << paste.pasted;
    }
}

// Ctrl+Q writes the preferences and ends once; the later close with a changed count must neither
// write them again nor end a second time.
TEST_F(MainWindowTest, exitWritesThePreferencesOnceAndEnds)
{
    MainWindow& w = showActive(testEdition());
    state().settings.mashCount = -5;
    state().settings.mashRatio = 4;
    state().settings.spaceSymbol = "e";
    QTest::keyClick(&documentBox(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(endings(), 1);
    const std::string written = readBytes(path("cutup Preferences.dat"));
    // The count is written first, so a count of -5 shows in the first two bytes.
    EXPECT_EQ(written.substr(0, 2), "-5");

    state().settings.mashCount = 99;
    w.close();
    EXPECT_EQ(endings(), 1);
    EXPECT_EQ(readBytes(path("cutup Preferences.dat")), written);
}

// The close box takes the same exit as Ctrl+Q: one ending and a preferences file on disk.
TEST_F(MainWindowTest, closeBoxSavesThePreferencesAndQuits)
{
    MainWindow& w = open(testEdition());
    w.show();
    w.close();
    EXPECT_EQ(endings(), 1);
    EXPECT_NE(readBytes(path("cutup Preferences.dat")).find("47"), std::string::npos);
}

// The document box is sized in twips from the outer frame and then turned back into pixels; the
// check repeats that formula rather than fixed sizes.
TEST_F(MainWindowTest, resizingRefitsTheDocumentBox)
{
    MainWindow& w = open(testEdition());
    w.show();
    w.resize(800, 600);
    QCoreApplication::processEvents();
    const QSize outer = w.frameGeometry().size();
    EXPECT_EQ(documentBox().width(), ui::pixels(outer.width() * 15 - 222));
    EXPECT_EQ(documentBox().height(), ui::pixels(outer.height() * 15 - 2222));
    EXPECT_EQ(documentBox().pos(), QPoint(16, 88));

    // With a frame about 100 pixels high, 1500 - 2222 twips is negative, and the box height must
    // stop at 0.
    w.resize(800, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(documentBox().height(), 0);
}

// The box is first shrunk to 10 by 10, so a return to its fitted size shows that a window-state
// event alone makes the window fit it again.
TEST_F(MainWindowTest, aChangeOfWindowStateRefitsTheDocumentBox)
{
    MainWindow& w = open(testEdition());
    w.show();
    const QSize fitted = documentBox().size();
    documentBox().resize(10, 10);

    QWindowStateChangeEvent change(Qt::WindowNoState);
    QCoreApplication::sendEvent(&w, &change);
    EXPECT_EQ(documentBox().size(), fitted);
}

} // namespace
} // namespace glossmill::testing
