// The full edition at home on the desktop: every command from the keyboard, no
// text typed by Alt, and files opened by dropping them on the window.
#include "mainwindow/testing/every_control_shows.h"
#include "mainwindow/testing/window_fixture.h"
#include "widgets/testing/drag_and_drop.h"

#include "documentbox/document_box.h"
#include "engine/testing/scripted_draws.h"
#include "full/full_edition.h"
#include "look/colours.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

#include <functional>

namespace glossmill::testing {
namespace {

using FullDesktopTest = WindowFixture;

// The quick-save name, trailing blank included; the two save rows pass when this file exists, so
// each row removes it first.
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// Picks that fit the intro text, so that a cut-up can run on it.
std::vector<double> introDraws()
{
    // The window opens with these two draws, and the F5 and F6 rows expect fixed passIndex values
    // under them, so changing a pick changes those expectations.
    return {smallPickDraw(3), bigPickDraw(20)};
}

// The headless platform follows the Windows key bindings, as some desktop
// themes do, under which a text box would take Alt+Backspace for Undo.
TEST_F(FullDesktopTest, everyCommandRunsByKeyFromEitherBoxAndFromTheSettingsWindow)
{
    // The file that the Ctrl+O row's dialog answer points at; it exists before any row runs.
    writeBytes(path(QStringLiteral("in.txt")), "opened text");
    // One shortcut case: its label, the key, an optional step run just before the key press, and a
    // check that the command took effect.
    struct Row {
        const char* name;
        QKeySequence key;
        std::function<void()> arrange;
        std::function<bool()> ran;
    };
    // Updated right before each key press; the lambdas capture it by reference, so the Ctrl+Q
    // check sees the count taken for its own row.
    int endingsBefore = 0;
    const Row rows[] = {
        {"F5 cuts up by whole words", QKeySequence(Qt::Key_F5), {},
            [&] { return state().cutUp.passIndex == 14; }},
        {"F6 mashes", QKeySequence(Qt::Key_F6), {}, [&] { return state().cutUp.passIndex == 48; }},
        {"F7 shows the settings window", QKeySequence(Qt::Key_F7), {},
            [&] { return window().settingsWindow().window().isVisible(); }},
        {"Alt+Backspace saves", QKeySequence(Qt::ALT | Qt::Key_Backspace), {},
            [&] { return QFile::exists(path(kQuickSaveName)); }},
        {"Ctrl+S saves", QKeySequence(Qt::CTRL | Qt::Key_S), {},
            [&] { return QFile::exists(path(kQuickSaveName)); }},
        {"Ctrl+O opens", QKeySequence(Qt::CTRL | Qt::Key_O),
            [&] { dialog.answers.push_back(path(QStringLiteral("in.txt"))); },
            [&] { return window().documentBox().exactText() == U"opened text"; }},
        {"Ctrl+Shift+S saves as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [&] { dialog.answers.push_back(path(QStringLiteral("out.txt"))); },
            [&] { return QFile::exists(path(QStringLiteral("out.txt"))); }},
        {"Ctrl+N empties the text", QKeySequence(Qt::CTRL | Qt::Key_N), {},
            [&] { return window().documentBox().exactText().empty(); }},
        {"Ctrl+Q exits", QKeySequence(Qt::CTRL | Qt::Key_Q), {},
            [&] { return endings() == endingsBefore + 1; }},
    };
    // Every row runs with focus in the document box, in the word-count box and in the settings
    // window, so a key that the focused text box takes for itself (such as Alt+Backspace as Undo)
    // fails only for that focus.
    for (const char* focus : {"txtInput", "txtCutNumber", "the settings window"}) {
        for (const Row& row : rows) {
            // Removing both target files first keeps a file written by an earlier row or focus
            // from letting a save row pass.
            QFile::remove(path(kQuickSaveName));
            QFile::remove(path(QStringLiteral("out.txt")));
            // Clearing keeps an answer queued by one row from being taken by a dialog in a later
            // row.
            dialog.answers.clear();
            // A fresh window for each row, so that state left by a command (emptied text, a shown
            // settings window, an exit) does not carry into the next row.
            open(fullEdition(), introDraws());
            window().show();
            window().activateWindow();
            // Window-level shortcuts only fire in the active window; ASSERT ends the test here
            // instead of letting every remaining row fail.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            QWidget& box = focusIn(focus);
            box.setFocus();
            // Only the Ctrl+O and Ctrl+Shift+S rows arrange, by queuing the path that their file
            // dialog returns.
            if (row.arrange)
                row.arrange();
            endingsBefore = endings();
            // The key is sent to the focused widget itself, so it must pass that widget before any
            // shortcut can take it.
            QTest::keySequence(&box, row.key);
            // EXPECT rather than ASSERT, so one failing key still lets the remaining rows and
            // focuses run.
            EXPECT_TRUE(row.ran()) << row.name << ", focus in " << focus;
        }
    }
}

TEST_F(FullDesktopTest, eachPictureNamesItsKeysAndKeepsItsToolTip)
{
    open(fullEdition());
    struct Row {
        const char* name;
        const char* toolTip;
        const char* description;
    };
    const Row rows[] = {
        {"imgOpen", "Open File", "Shortcut: Ctrl+O"},
        {"cmdSave", "Save file ", "Shortcuts: Alt+Backspace, Ctrl+S"},
        {"Image1", "Save File As", "Shortcut: Ctrl+Shift+S"},
        {"cmdcut2", "Cut up text (whole words)", "Shortcut: F5"},
        {"CmdCut", "Mash up the text", "Shortcut: F6"},
        {"cmdSettings", "Settings for the Masher", "Shortcut: F7"},
    };
    // Each picture button must keep its tooltip and name the keys of its command in the accessible
    // description; the save picture names both of its keys.
    for (const Row& row : rows) {
        auto& button = child<QAbstractButton>(row.name);
        EXPECT_EQ(button.accessibleDescription(), QString::fromLatin1(row.description)) << row.name;
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(row.toolTip)) << row.name;
    }
}

TEST_F(FullDesktopTest, menusShowOnlyTheirOwnShortcuts)
{
    open(fullEdition());
    struct Row {
        const char* item;
        QList<QKeySequence> keys; // the first is what the menu shows
    };
    // For Open and Save As the empty first sequence leaves the menu showing no key while the
    // second still triggers the item; Save shows Alt+Backspace and also answers Ctrl+S.
    const Row rows[] = {
        {"MnuNew", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {"mnuOpen", {QKeySequence(), QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {"MnuSave",
            {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"MnuSaveas", {QKeySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {"MnuExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
    };
    // Comparing whole lists checks order too, since the first entry decides what the menu shows.
    for (const Row& row : rows)
        EXPECT_EQ(child<QAction>(row.item).shortcuts(), row.keys) << row.item;
}

TEST_F(FullDesktopTest, altLettersTypeIntoNoBox)
{
    MainWindow& w = showActive(fullEdition());
    QLineEdit& count = w.wordCountBox();
    // A known value, so a letter typed by the Alt press would show as a change.
    count.setText(QStringLiteral("5"));
    count.setFocus();
    QTest::keyClick(&count, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(count.text(), QStringLiteral("5"));

    w.documentBox().setFocus();
    // Selecting all first means a typed letter would replace the whole text, which the comparison
    // with the intro text would catch.
    QTest::keyClick(&w.documentBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w.documentBox(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(w.documentBox().exactText(), fullEdition().introText);

    // Shown so that its three boxes can take focus.
    w.settingsWindow().show();
    for (QLineEdit* box : {w.settingsWindow().window().mashCountBox(),
             w.settingsWindow().window().ratioBox(), w.settingsWindow().window().symbolBox()}) {
        const QString before = box->text();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    }
}

// Under the standard scheme the frame is a black band with a white caption; a
// dark scheme's menu text and highlight text are both white.
TEST_F(FullDesktopTest, theFrameCaptionReadsUnderALightAndADarkScheme)
{
    // Kept so the application palette can be put back at the end for the tests that follow.
    const QPalette previous = QApplication::palette();
    // A dark grey palette whose text roles, highlighted text included, are all white.
    QPalette dark(QColor(53, 53, 53));
    for (auto role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        dark.setColor(role, Qt::white);
    struct Scheme {
        const char* name;
        QPalette palette;
    };
    const Scheme schemes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", dark}};
    for (const Scheme& scheme : schemes) {
        QApplication::setPalette(scheme.palette);
        // Opened after setPalette, so the window takes its colours from the scheme under test.
        open(fullEdition());
        const QPalette& frame = child<QGroupBox>("Controls").palette();
        EXPECT_GE(
            ui::contrastRatio(frame.color(QPalette::WindowText), frame.color(QPalette::Window)),
            ui::kReadableContrast)
            << scheme.name;
        // The word-count box must also stay readable: its text against its base colour.
        const QPalette& count = window().wordCountBox().palette();
        EXPECT_GE(ui::contrastRatio(count.color(QPalette::Text), count.color(QPalette::Base)),
            ui::kReadableContrast)
            << scheme.name;
    }
    // Under the standard palette the frame holds its fixed black band and white caption.
    QApplication::setPalette(QApplication::style()->standardPalette());
    open(fullEdition());
    EXPECT_EQ(child<QGroupBox>("Controls").palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(
        child<QGroupBox>("Controls").palette().color(QPalette::WindowText), QColor(Qt::white));
    QApplication::setPalette(previous);
}

TEST_F(FullDesktopTest, aFileDroppedAnywhereOnTheWindowOpensAsOpenWould)
{
    const QString name = path(QStringLiteral("dropped.txt"));
    writeBytes(name, "\"dropped\"\r\n");
    // Drops land on the document box, the word-count box, the frame and a button; every one of
    // them must open the file.
    for (const char* target : {"txtInput", "txtCutNumber", "Controls", "CmdCut"}) {
        MainWindow& w = open(fullEdition());
        auto& widget = child<QWidget>(target);
        // A multi-line box takes drags on its viewport.
        QWidget& under
            = target == std::string_view("txtInput") ? *w.documentBox().viewport() : widget;
        dragOnto(under, *draggedFiles({name}));
        EXPECT_EQ(w.documentBox().exactText(), U"\"dropped\"\r\n") << target;
        EXPECT_EQ(w.currentPath(), name) << target;
        // The word-count box is refreshed for the dropped text, as after an open.
        EXPECT_EQ(w.wordCountBox().text(), QStringLiteral("13")) << target;

        // Save As then proposes the dropped file, as after File > Open.
        dialog.answers.push_back(std::nullopt);
        trigger("MnuSaveas");
        EXPECT_EQ(dialog.proposedNames.back(), name) << target;
    }
}

TEST_F(FullDesktopTest, aDroppedFileThatCannotBeReadIsReportedAsOpenWouldReportIt)
{
    MainWindow& w = open(fullEdition());
    const QString missing = path(QStringLiteral("missing.txt"));
    dragOnto(*w.documentBox().viewport(), *draggedFiles({missing}));
    // The document keeps its intro text, yet the missing path still becomes the current path.
    EXPECT_EQ(w.documentBox().exactText(), fullEdition().introText);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Opening File"));
    // The message is a fixed text, starting with a blank, followed by the path.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral(" Path or File does not exist ") + missing);
    EXPECT_EQ(w.currentPath(), missing);
}

TEST_F(FullDesktopTest, droppedTextIsStillTyped)
{
    MainWindow& w = open(fullEdition());
    // Emptied first so that the dropped words are the whole content.
    w.documentBox().setExactText(U"");
    dragOnto(*w.documentBox().viewport(), *draggedText(QStringLiteral("dropped words")));
    EXPECT_EQ(w.documentBox().exactText(), U"dropped words");
    // Dropped text is typed in and sets no current path.
    EXPECT_EQ(w.currentPath(), QString());
}

TEST_F(FullDesktopTest, aFileDroppedOnTheSettingsWindowChangesNothing)
{
    MainWindow& w = open(fullEdition());
    w.settingsWindow().show();
    SettingsWindow& settings = w.settingsWindow().window();
    const QString name = path(QStringLiteral("dropped.txt"));
    writeBytes(name, "x");
    for (QLineEdit* box : {settings.mashCountBox(), settings.ratioBox(), settings.symbolBox()}) {
        const QString before = box->text();
        // Each settings box must ignore the file drop and keep its text.
        dragOnto(*box, *draggedFiles({name}));
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    }
    // The drop on the settings window opens nothing in the main window either.
    EXPECT_EQ(w.documentBox().exactText(), fullEdition().introText);
}

// Also run on a 1024x768 screen at the scale factors 1.5 and 2, where the
// designed window is wider than the screen, and on a 1600x1200 screen at 2,
// where the settings window's designed place is below the screen's bottom.
TEST_F(FullDesktopTest, startsOnTheScreenWithEveryControlShowing)
{
    MainWindow& w = open(fullEdition());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The main window must show every control on its screen before the settings window is checked.
    EXPECT_TRUE(everyControlShows(w));

    w.settingsWindow().show();
    QWidget& settings = w.settingsWindow().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    // With room for a window manager's title bar and borders, which the
    // headless platform does not draw.
    const QRect framed(settings.pos(), settings.size() + QSize(16, 48));
    EXPECT_TRUE(settings.screen()->availableGeometry().contains(framed));
}

} // namespace
} // namespace glossmill::testing
