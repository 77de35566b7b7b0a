// The simple edition at home on the desktop: its commands from the keyboard, no
// text typed by Alt, and dropped files turned away.
#include "mainwindow/testing/every_control_shows.h"
#include "mainwindow/testing/window_fixture.h"
#include "widgets/testing/drag_and_drop.h"

#include "documentbox/document_box.h"
#include "engine/testing/scripted_draws.h"
#include "settings/settings_window.h"
#include "simple/simple_edition.h"

#include <QFile>
#include <QLineEdit>
#include <QScreen>

#include <functional>

namespace glossmill::testing {
namespace {

using SimpleDesktopTest = WindowFixture;

// The trailing space is part of the file name, and every check below looks for exactly this name
// in the fixture's folder.
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// Each of the eight rows runs with focus in each of three places, 24 runs in all. Every run opens
// a fresh window, so a saved file, an emptied text or an exit left by one row cannot make the next
// row pass.
TEST_F(SimpleDesktopTest, itsCommandsRunByKeyFromAnyBoxAndTheFileDialogsKeysDoNothing)
{
    struct Row {
        const char* name;
        QKeySequence key;
        std::function<bool()> ran;
    };
    // The Ctrl+Q row's lambda reads this by reference. It is reset just before each key, so that
    // row passes only when exactly one more ending is counted.
    int endingsBefore = 0;
    const Row rows[] = {
        {"F5 cuts up by whole words", QKeySequence(Qt::Key_F5),
            [&] { return state().cutUp.passIndex == 14; }},
        {"F6 mashes", QKeySequence(Qt::Key_F6), [&] { return state().cutUp.passIndex == 48; }},
        {"F7 shows the settings window", QKeySequence(Qt::Key_F7),
            [&] { return window().settingsWindow().window().isVisible(); }},
        {"Ctrl+S saves", QKeySequence(Qt::CTRL | Qt::Key_S),
            [&] { return QFile::exists(path(kQuickSaveName)); }},
        {"Ctrl+O asks for no file", QKeySequence(Qt::CTRL | Qt::Key_O),
            [&] { return dialog.filters.empty(); }},
        {"Ctrl+Shift+S asks for no file", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [&] { return dialog.filters.empty() && !QFile::exists(path(kQuickSaveName)); }},
        {"Ctrl+N empties the text", QKeySequence(Qt::CTRL | Qt::Key_N),
            [&] { return window().documentBox().exactText().empty(); }},
        {"Ctrl+Q exits", QKeySequence(Qt::CTRL | Qt::Key_Q),
            [&] { return endings() == endingsBefore + 1; }},
    };
    for (const char* focus : {"txtInput", "txtCutNumber", "the settings window"}) {
        for (const Row& row : rows) {
            // The file is removed before each run because the Ctrl+S row needs it to appear and
            // the Ctrl+Shift+S row needs it to stay absent.
            QFile::remove(path(kQuickSaveName));
            open(simpleEdition(), {smallPickDraw(3), bigPickDraw(20)});
            window().show();
            window().activateWindow();
            // If the window never becomes active, the test stops here instead of judging keys sent
            // to an inactive window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            QWidget& box = focusIn(focus);
            box.setFocus();
            endingsBefore = endings();
            QTest::keySequence(&box, row.key);
            EXPECT_TRUE(row.ran()) << row.name << ", focus in " << focus;
        }
    }
}

TEST_F(SimpleDesktopTest, eachPictureNamesItsKeysAndKeepsItsToolTip)
{
    open(simpleEdition());
    struct Row {
        const char* name;
        const char* toolTip;
        const char* description;
    };
    const Row rows[] = {
        {"cmdSave", "Save file ", "Shortcut: Ctrl+S"},
        {"cmdcut2", "Cut up text (whole words)", "Shortcut: F5"},
        {"CmdCut", "Mash up the text", "Shortcut: F6"},
        {"cmdSettings", "Settings for the Masher", "Shortcut: F7"},
    };
    for (const Row& row : rows) {
        auto& button = child<QAbstractButton>(row.name);
        // The accessible description names the key in the form "Shortcut: F5". The tool tip keeps
        // its own text, including the trailing space on "Save file ".
        EXPECT_EQ(button.accessibleDescription(), QString::fromLatin1(row.description)) << row.name;
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(row.toolTip)) << row.name;
    }
}

TEST_F(SimpleDesktopTest, altLettersTypeIntoNoBox)
{
    MainWindow& w = showActive(simpleEdition());
    QLineEdit& count = w.wordCountBox();
    count.setText(QStringLiteral("5"));
    count.setFocus();
    // Alt+F must type nothing, so the count box keeps the 5 set just before it.
    QTest::keyClick(&count, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(count.text(), QStringLiteral("5"));

    w.documentBox().setFocus();
    // Ctrl+A selects the whole text. An f typed by Alt+F would then replace all of it, and the
    // comparison with the intro text would fail.
    QTest::keyClick(&w.documentBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w.documentBox(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(w.documentBox().exactText(), simpleEdition().introText);

    // The settings window's symbol box must still read "a" after Alt+F.
    QLineEdit* symbol = w.settingsWindow().window().symbolBox();
    symbol->setFocus();
    QTest::keyClick(symbol, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(symbol->text(), QStringLiteral("a"));
}

TEST_F(SimpleDesktopTest, droppedFilesAreTurnedAwayAndDroppedTextIsTyped)
{
    const QString name = path(QStringLiteral("dropped.txt"));
    writeBytes(name, "\"dropped\"\r\n");
    // Each target gets a fresh window. The document box takes drags on its viewport; the other two
    // controls take them on themselves.
    for (const char* target : {"txtInput", "txtCutNumber", "CmdCut"}) {
        MainWindow& w = open(simpleEdition());
        QWidget& widget = child<QWidget>(target);
        QWidget& under
            = target == std::string_view("txtInput") ? *w.documentBox().viewport() : widget;
        dragOnto(under, *draggedFiles({name}));
        // A refused file leaves four things untouched: the text, the count box's 13, the empty
        // current path and the file dialog, which is never asked for.
        EXPECT_EQ(w.documentBox().exactText(), simpleEdition().introText) << target;
        EXPECT_EQ(w.wordCountBox().text(), QStringLiteral("13")) << target;
        EXPECT_EQ(w.currentPath(), QString()) << target;
        EXPECT_TRUE(dialog.filters.empty()) << target;
    }

    MainWindow& w = open(simpleEdition());
    // The box is emptied first, so the dropped words make up the whole text afterwards.
    w.documentBox().setExactText(U"");
    dragOnto(*w.documentBox().viewport(), *draggedText(QStringLiteral("dropped words")));
    EXPECT_EQ(w.documentBox().exactText(), U"dropped words");
}

// Also run on a 1024x768 screen at the scale factors 1.5 and 2, where the
// designed window is wider than the screen, and on a 1600x1200 screen at 2,
// where the settings window's designed place is below the screen's bottom.
TEST_F(SimpleDesktopTest, startsOnTheScreenWithEveryControlShowing)
{
    // This runs on each screen size and scale named above. The window must be shown and exposed
    // before its controls are judged.
    MainWindow& w = open(simpleEdition());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(everyControlShows(w));

    w.settingsWindow().show();
    QWidget& settings = w.settingsWindow().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    // With room for a window manager's title bar and borders, which the
    // headless platform does not draw.
    const QRect framed(settings.pos(), settings.size() + QSize(16, 48));
    // The framed settings window must fit inside the available geometry, which leaves out the
    // screen's panels and docks.
    EXPECT_TRUE(settings.screen()->availableGeometry().contains(framed));
}

} // namespace
} // namespace glossmill::testing
