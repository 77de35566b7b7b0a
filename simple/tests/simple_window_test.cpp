/*
 * Drives the simple edition's main window and checks its layout, title and File menu. It also
 * checks both scissor buttons against the engine's own cut-up functions, the quick save and its
 * failure, the shared preferences file and recovery copies. Each test opens a window with
 * open(simpleEdition(), ...), sometimes with scripted draws. It then clicks or keys controls by
 * object name and looks at the document box, the files in the fixture's folder or the messages
 * shown. Every quick save here writes kQuickSaveName in that folder.
 */
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "preferences/preferences_format.h"
#include "settings/settings_window.h"
#include "simple/simple_edition.h"
#include "textfiles/document_format.h"
#include "textfiles/testing/file_bytes.h"
#include "textfiles/text_codec.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace glossmill::testing {
namespace {

using SimpleWindowTest = WindowFixture;

// The trailing space is part of the name that the saves write and the checks read.
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// These ten scripted values alternate small and big picks. The same list feeds both the window
// and, in cutsUpExactlyAsTheEngineDoes, a ScriptedUniformSource, so both sides draw in the same
// order.
std::vector<double> draws()
{
    // Some picks fit only the longer texts; every cycle has a few that fit any.
    return {smallPickDraw(2), bigPickDraw(40), smallPickDraw(7), bigPickDraw(3000),
        smallPickDraw(5), bigPickDraw(9), smallPickDraw(1), bigPickDraw(150), smallPickDraw(3),
        bigPickDraw(20)};
}

TEST_F(SimpleWindowTest, isLaidOutWithoutAFrameOrFileButtons)
{
    MainWindow& w = open(simpleEdition());
    EXPECT_EQ(w.windowTitle(),
        QStringLiteral("Simple Version Tatterwick: Quorvane Software: www.quorvane.example"));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmTextIn"));
    struct Placed {
        const char* name;
        QRect pixels;
    };
    // These are the expected rectangles inside the central widget, which must be each control's
    // direct parent. The tool row sits at y 8 and the document box below it at y 56.
    const Placed placed[] = {
        {"cmdSave", {80, 8, 59, 41}},
        {"cmdcut2", {256, 8, 68, 41}},
        {"txtCutNumber", {336, 8, 57, 41}},
        {"CmdCut", {512, 8, 63, 41}},
        {"cmdSettings", {592, 8, 77, 41}},
        {"txtInput", {8, 56, 673, 321}},
    };
    for (const Placed& p : placed) {
        QWidget& widget = child<QWidget>(p.name);
        EXPECT_EQ(widget.geometry(), p.pixels) << p.name;
        EXPECT_EQ(widget.parentWidget(), w.centralWidget()) << p.name;
    }
    // These are the full edition's frame, its Open and Save As pictures and its File menu's Open,
    // Save and Save As items, as named in the edition table of tests/desktop_test.cpp. None of
    // them may exist here.
    for (const char* absent : {"Controls", "imgOpen", "Image1", "mnuOpen", "MnuSave", "MnuSaveas"})
        EXPECT_EQ(w.findChild<QObject*>(QString::fromLatin1(absent)), nullptr) << absent;
    EXPECT_DOUBLE_EQ(wordCountBox().font().pointSizeF(), 26.25);

    w.show();
    EXPECT_EQ(w.centralWidget()->size(), QSize(691, 399));
    EXPECT_EQ(documentBox().exactText(),
        U"Cut and Paste your selected texts here, then use the scissor controls to cut the text "
        U"(2 cutting modes available 'Whole Word (Green) 'and 'Mash Up the Text'(Red))\r\n");
    EXPECT_EQ(w.focusWidget(), &documentBox());
}

TEST_F(SimpleWindowTest, fileMenuHasTwoSeparatorsOneUnderTheOther)
{
    MainWindow& w = open(simpleEdition());
    QMenu* file = w.menuBar()->actions().at(0)->menu();
    QStringList shown;
    for (QAction* a : file->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // With separatorsCollapsible off, the two adjacent separators both stay instead of merging
    // into one.
    EXPECT_EQ(shown, (QStringList {"New", "-", "-", "Exit"}));
    EXPECT_FALSE(file->separatorsCollapsible());
    EXPECT_EQ(w.menuBar()->actions().at(1)->menu()->actions().size(), 4);
}

TEST_F(SimpleWindowTest, bothScissorsCutTheIntroTextItself)
{
    for (const char* scissors : {"cmdcut2", "CmdCut"}) {
        // Each button gets a fresh window, so each cut starts from the intro text and from the
        // first draw.
        open(simpleEdition(), draws());
        click(scissors);
        const std::u32string cut = documentBox().exactText();
        EXPECT_NE(cut, simpleEdition().introText) << scissors;
        // A cut only moves characters. The result keeps the intro's 164 code points as a
        // permutation of them, yet differs in order.
        EXPECT_EQ(cut.size(), 164u) << scissors;
        EXPECT_TRUE(std::is_permutation(cut.begin(), cut.end(), simpleEdition().introText.begin()))
            << scissors;
    }
}

TEST_F(SimpleWindowTest, cutsUpExactlyAsTheEngineDoes)
{
    const std::u32string text = U"one two  three\r\nfour five six seven eight nine ten";
    open(simpleEdition(), draws());
    settingsBox("txtCutNumber").setText(QStringLiteral("3"));
    documentBox().setExactText(text);
    click("CmdCut");
    click("cmdcut2");

    MemoryEditBuffer buffer(text);
    MemoryClipboard clipboard;
    CutUpState cutUp(std::make_unique<ScriptedUniformSource>(draws()));
    // These are the same two passes as the clicks, in the same order, on one CutUpState fed the
    // same draws. The 3 is what the cut-number box was given, so the buffer must end as the box's
    // text.
    mashCutUp(buffer, clipboard, 3, 23, cutUp);
    wholeWordCutUp(buffer, clipboard, 13, cutUp);
    EXPECT_EQ(documentBox().exactText(), buffer.text());
    // This guards against both sides leaving the text unchanged, which would also compare equal.
    EXPECT_NE(buffer.text(), text);
}

TEST_F(SimpleWindowTest, saveAfterStartWritesTheIntroTextAsADocument)
{
    open(simpleEdition());
    click("cmdSave");
    const std::string bytes = readBytes(path(kQuickSaveName));
    // The 168 bytes are the intro's 164 ASCII code points as UTF-8, plus the one-byte opening
    // quote and the closing quote with CR and LF (three bytes).
    EXPECT_EQ(bytes.size(), 168u);
    EXPECT_EQ(bytes, documentBytes(simpleEdition().introText));
    // The current path is the bare quick-save name, not the full path in the folder.
    EXPECT_EQ(currentPath(), kQuickSaveName);
}

TEST_F(SimpleWindowTest, everySaveReplacesTheOneFileAndNeverChangesTheCaption)
{
    MainWindow& w = showActive(simpleEdition());
    const QString caption = w.windowTitle();
    click("cmdSave");
    QTest::keyClick(&documentBox(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(documentBox().exactText(), U"");
    click("cmdSave");
    // An empty text still gets the document framing: four bytes, namely quote, quote, CR and LF.
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"\"\r\n");
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files),
        (QStringList {QStringLiteral("cutup Preferences.dat"), kQuickSaveName}));
}

TEST_F(SimpleWindowTest, aSaveThatCannotWriteIsShown)
{
    QDir(path({})).mkdir(kQuickSaveName); // a folder where the file should go
    open(simpleEdition());
    click("cmdSave");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Saving File"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Error Number 75"));
}

TEST_F(SimpleWindowTest, readsAndWritesTheSharedPreferencesFile)
{
    // The three values written become mashCount, mashRatio and spaceSymbol in that order, and
    // txtLength shows mashRatio.
    writeBytes(path(QStringLiteral("cutup Preferences.dat")), savedLayout({12, 5, "z"}));
    open(simpleEdition());
    EXPECT_EQ(state().settings.mashCount, 12);
    EXPECT_EQ(state().settings.mashRatio, 5);
    EXPECT_EQ(state().settings.spaceSymbol, "z");
    EXPECT_EQ(settingsBox("txtLength").text(), QStringLiteral("5"));

    settingsBox("txtLength").setText(QStringLiteral("6"));
    // On quit only the second field changes, from 5 to 6, through the txtLength box.
    window().savePreferencesAndQuit();
    EXPECT_EQ(readBytes(path(QStringLiteral("cutup Preferences.dat"))), savedLayout({12, 6, "z"}));
}

// The quick save is this edition's save: what it wrote needs no recovery copy,
// what was typed after it does.
TEST_F(SimpleWindowTest, keepsARecoveryCopyOfWhatTheQuickSaveHasNotSaved)
{
    open(simpleEdition());
    QTest::keyClicks(&documentBox(), QStringLiteral("saved"));
    click("cmdSave");
    // The quick save covered everything typed, so quitting must leave no recovery copy.
    window().savePreferencesAndQuit();
    EXPECT_TRUE(recoveryCopies().list().empty());

    open(simpleEdition());
    click("cmdSave");
    QTest::keyClicks(&documentBox(), QStringLiteral("typed after"));
    // The text is captured as UTF-8 before quitting, to compare byte for byte with the one copy
    // written.
    const std::string typed = toUtf8(documentBox().exactText());
    window().savePreferencesAndQuit();
    const std::vector<RecoveryCopy> copies = recoveryCopies().list();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(testing::readBytes(copies.front().path), typed);
}

} // namespace
} // namespace glossmill::testing
