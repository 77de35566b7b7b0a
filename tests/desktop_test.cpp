// Both editions at home on the desktop: every command from the keyboard, no
// text typed by Alt, a file dropped on the window opened as Open would open it
// or, in the edition without Open, turned away, and the windows on the screen.
#include "full/full_edition.h"
#include "simple/simple_edition.h"

#include "mainwindow/testing/every_control_shows.h"
#include "mainwindow/testing/window_fixture.h"
#include "widgets/testing/drag_and_drop.h"

#include "documentbox/document_box.h"
#include "engine/testing/scripted_draws.h"
#include "look/colours.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::testing {
namespace {

// The trailing space is part of the name that the save rows look for and remove.
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// Each row is one picture button, found by object name. Its description reads "Shortcut: X" for
// one key, or "Shortcuts: A, B" when there are two.
struct PictureKeys {
    const char* name;
    const char* toolTip;
    const char* description; // the keys, as the accessible description names them
};

// The keys are compared with QAction::shortcuts() as a whole ordered list. An empty first
// sequence, as for mnuOpen, means the menu shows no key while the second still triggers the item.
struct MenuItemKeys {
    const char* item;
    QList<QKeySequence> keys; // the first is what the menu shows
};

// Each row describes one edition. The edition is reached through a function pointer, so it is
// fetched when a test runs, not when this table is built.
struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    std::vector<PictureKeys> pictures;
    std::vector<MenuItemKeys> menuItems;
    std::vector<const char*> dropTargets;
};

// GoogleTest uses this to print a parameter in failure messages as the edition's name instead of
// raw bytes.
void PrintTo(const EditionCase& row, std::ostream* out)
{
    *out << row.name;
}

// The full edition has six pictures, five menu items and four drop targets, including its
// "Controls" frame. The simple edition has four pictures, two menu items and three drop targets.
const EditionCase kEditions[] = {
    {"full", &fullEdition,
        {
            {"imgOpen", "Open File", "Shortcut: Ctrl+O"},
            {"cmdSave", "Save file ", "Shortcuts: Alt+Backspace, Ctrl+S"},
            {"Image1", "Save File As", "Shortcut: Ctrl+Shift+S"},
            {"cmdcut2", "Cut up text (whole words)", "Shortcut: F5"},
            {"CmdCut", "Mash up the text", "Shortcut: F6"},
            {"cmdSettings", "Settings for the Masher", "Shortcut: F7"},
        },
        {
            {"MnuNew", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
            {"mnuOpen", {QKeySequence(), QKeySequence(Qt::CTRL | Qt::Key_O)}},
            {"MnuSave",
                {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_S)}},
            {"MnuSaveas", {QKeySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
            {"MnuExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        },
        {"txtInput", "txtCutNumber", "Controls", "CmdCut"}},
    {"simple", &simpleEdition,
        {
            {"cmdSave", "Save file ", "Shortcut: Ctrl+S"},
            {"cmdcut2", "Cut up text (whole words)", "Shortcut: F5"},
            {"CmdCut", "Mash up the text", "Shortcut: F6"},
            {"cmdSettings", "Settings for the Masher", "Shortcut: F7"},
        },
        {
            {"MnuNew", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
            {"MnuExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        },
        {"txtInput", "txtCutNumber", "CmdCut"}},
};

class DesktopTest : public WindowFixture, public ::testing::WithParamInterface<EditionCase> {
protected:
    const Edition& edition() const { return GetParam().edition(); }
    // This chooses between the edition with Open and Save As and the one without. Rows and
    // expectations below branch on it.
    bool opensFiles() const { return offers(edition(), Command::Open); }

    // What to type into: a control of the window by name or, for "the settings
    // window", that window's first box, with the window shown and active.
    QWidget& focusIn(const char* where)
    {
        // Any name other than the settings window's is looked up as a child of the main window.
        if (std::string_view(where) != "the settings window")
            return child<QWidget>(where);
        // The settings window is shown and must become active before its cut-number box is
        // returned for focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&showSettings()));
        return settingsBox("txtCutNumber");
    }
};

// The name generator gives each instance the edition's name, for example
// Editions/DesktopTest.x/full.
INSTANTIATE_TEST_SUITE_P(Editions, DesktopTest, ::testing::ValuesIn(kEditions),
    [](const ::testing::TestParamInfo<EditionCase>& row) { return std::string(row.param.name); });

// Picks that fit the intro text, so that a cut-up can run on it.
std::vector<double> introDraws()
{
    // These are the same two draws the simple-edition desktop test uses, so the F5 and F6 rows
    // leave passIndex at fixed values.
    return {smallPickDraw(3), bigPickDraw(20)};
}

// The headless platform follows the Windows key bindings, as some desktop
// themes do, under which a text box would take Alt+Backspace for Undo. In the
// edition without Open and Save As, their keys ask for no file.
TEST_P(DesktopTest, everyCommandRunsByKeyFromEitherBoxAndFromTheSettingsWindow)
{
    // This is read by the Ctrl+O row, whose check expects exactly this text in the box.
    writeBytes(path(QStringLiteral("in.txt")), "opened text");
    struct Row {
        const char* name;
        QKeySequence key;
        // When set, this runs after focus is placed and before the key, to queue the file dialog's
        // answer.
        std::function<void()> arrange;
        std::function<bool()> ran;
    };
    // The Ctrl+Q row's lambda reads this by reference. It is reset just before each key, so that
    // row passes only on exactly one more ending.
    int endingsBefore = 0;
    std::vector<Row> rows = {
        {"F5 cuts up by whole words", QKeySequence(Qt::Key_F5), {},
            [&] { return state().cutUp.passIndex == 14; }},
        {"F6 mashes", QKeySequence(Qt::Key_F6), {}, [&] { return state().cutUp.passIndex == 48; }},
        {"F7 shows the settings window", QKeySequence(Qt::Key_F7), {},
            [&] { return settingsWindow().isVisible(); }},
        {"Ctrl+S saves", QKeySequence(Qt::CTRL | Qt::Key_S), {},
            [&] { return QFile::exists(path(kQuickSaveName)); }},
        {"Ctrl+N empties the text", QKeySequence(Qt::CTRL | Qt::Key_N), {},
            [&] { return documentBox().exactText().empty(); }},
        {"Ctrl+Q exits", QKeySequence(Qt::CTRL | Qt::Key_Q), {},
            [&] { return endings() == endingsBefore + 1; }},
    };
    // Only the edition with Open gets the three rows that reach a file dialog. The other edition
    // gets two rows requiring that no dialog is asked for and nothing is saved.
    if (opensFiles()) {
        rows.push_back({"Alt+Backspace saves", QKeySequence(Qt::ALT | Qt::Key_Backspace), {},
            [&] { return QFile::exists(path(kQuickSaveName)); }});
        // The queued answer picks in.txt, and the row passes once the box holds that file's text.
        rows.push_back({"Ctrl+O opens", QKeySequence(Qt::CTRL | Qt::Key_O),
            [&] { dialog.answers.push_back(path(QStringLiteral("in.txt"))); },
            [&] { return documentBox().exactText() == U"opened text"; }});
        // The queued answer names out.txt, which must exist after the key.
        rows.push_back({"Ctrl+Shift+S saves as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [&] { dialog.answers.push_back(path(QStringLiteral("out.txt"))); },
            [&] { return QFile::exists(path(QStringLiteral("out.txt"))); }});
    } else {
        rows.push_back({"Ctrl+O asks for no file", QKeySequence(Qt::CTRL | Qt::Key_O), {},
            [&] { return dialog.filters.empty(); }});
        rows.push_back(
            {"Ctrl+Shift+S asks for no file", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {},
                [&] { return dialog.filters.empty() && !QFile::exists(path(kQuickSaveName)); }});
    }
    for (const char* focus : {"txtInput", "txtCutNumber", "the settings window"}) {
        for (const Row& row : rows) {
            // These steps are repeated before every row and focus place: the save targets are
            // removed and leftover answers are cleared, so each row starts with no file and no
            // queued answer.
            QFile::remove(path(kQuickSaveName));
            QFile::remove(path(QStringLiteral("out.txt")));
            dialog.answers.clear();
            // A fresh window for every run keeps a previous row's exit, emptied text or shown
            // settings window from deciding this one.
            open(edition(), introDraws());
            window().show();
            window().activateWindow();
            // If the window never becomes active, the test stops here instead of judging keys sent
            // to it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            QWidget& box = focusIn(focus);
            box.setFocus();
            if (row.arrange)
                row.arrange();
            endingsBefore = endings();
            QTest::keySequence(&box, row.key);
            // Six shared rows plus three or two edition rows run from three focus places: 27 runs
            // for the full edition and 24 for the simple one.
            EXPECT_TRUE(row.ran()) << row.name << ", focus in " << focus;
        }
    }
}

TEST_P(DesktopTest, eachPictureNamesItsKeysAndKeepsItsToolTip)
{
    open(edition());
    for (const PictureKeys& row : GetParam().pictures) {
        auto& button = child<QAbstractButton>(row.name);
        // The description names the keys. The tool tip must stay as given, including the trailing
        // space on "Save file ".
        EXPECT_EQ(button.accessibleDescription(), QString::fromLatin1(row.description)) << row.name;
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(row.toolTip)) << row.name;
    }
}

TEST_P(DesktopTest, menusShowOnlyTheirOwnShortcuts)
{
    open(edition());
    // Each listed item must carry exactly these shortcuts, so a key added to the wrong item also
    // fails.
    for (const MenuItemKeys& row : GetParam().menuItems)
        EXPECT_EQ(child<QAction>(row.item).shortcuts(), row.keys) << row.item;
}

TEST_P(DesktopTest, altLettersTypeIntoNoBox)
{
    showActive(edition());
    QLineEdit& count = wordCountBox();
    count.setText(QStringLiteral("5"));
    count.setFocus();
    // Alt+F must type nothing, so the count box keeps its 5.
    QTest::keyClick(&count, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(count.text(), QStringLiteral("5"));

    documentBox().setFocus();
    // With the whole text selected, any f typed by Alt+F would replace all of it and the
    // comparison with the intro text would fail.
    QTest::keyClick(&documentBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&documentBox(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(documentBox().exactText(), edition().introText);

    // The settings window is shown so that its three boxes can take focus.
    showSettings();
    for (const char* name : {"txtCutNumber", "txtLength", "txtSpace"}) {
        QLineEdit& box = settingsBox(name);
        const QString before = box.text();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(box.text(), before) << name;
    }
}

// Under the standard scheme the frame is a black band with a white caption; a
// dark scheme's menu text and highlight text are both white.
TEST_P(DesktopTest, theToolRowReadsUnderALightAndADarkScheme)
{
    // Only an edition with a tool frame has the "Controls" group box whose colours are checked.
    const bool framed = edition().toolFrameTwips.has_value();
    // The application palette is saved here and restored at the end so later tests do not inherit
    // a scheme.
    const QPalette previous = QApplication::palette();
    // This is a dark scheme: a dark grey base with every text role, including highlighted text,
    // set to white.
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
        // The palette is set before open, so the new window is built under it.
        QApplication::setPalette(scheme.palette);
        open(edition());
        if (framed) {
            const QPalette& frame = child<QGroupBox>("Controls").palette();
            EXPECT_GE(
                ui::contrastRatio(frame.color(QPalette::WindowText), frame.color(QPalette::Window)),
                ui::kReadableContrast)
                << scheme.name;
        }
        const QPalette& count = wordCountBox().palette();
        // For each scheme, the count box's text against its base must reach the readable contrast
        // ratio.
        EXPECT_GE(ui::contrastRatio(count.color(QPalette::Text), count.color(QPalette::Base)),
            ui::kReadableContrast)
            << scheme.name;
    }
    // With the style's standard palette, the frame must also keep its exact black-and-white
    // colours, not just a readable contrast.
    QApplication::setPalette(QApplication::style()->standardPalette());
    open(edition());
    if (framed) {
        const QPalette& frame = child<QGroupBox>("Controls").palette();
        EXPECT_EQ(frame.color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(frame.color(QPalette::WindowText), QColor(Qt::white));
    }
    // The palette in place before this test is restored.
    QApplication::setPalette(previous);
}

TEST_P(DesktopTest, aFileDroppedAnywhereOnTheWindowOpensAsOpenWouldOrIsTurnedAway)
{
    const QString name = path(QStringLiteral("dropped.txt"));
    // The file's bytes already carry the document framing, so the full edition's box must hold
    // them exactly as written.
    writeBytes(name, "\"dropped\"\r\n");
    for (const char* target : GetParam().dropTargets) {
        open(edition());
        // A multi-line box takes drags on its viewport.
        QWidget& under = target == std::string_view("txtInput") ? *documentBox().viewport()
                                                                : child<QWidget>(target);
        dragOnto(under, *draggedFiles({name}));
        // The count box keeps 13 in both editions, so a drop never types the file's name or text
        // into it.
        EXPECT_EQ(wordCountBox().text(), QStringLiteral("13")) << target;
        // In the edition without Open, the text, the empty current path and the unasked file
        // dialog all stay as they were.
        if (!opensFiles()) {
            EXPECT_EQ(documentBox().exactText(), edition().introText) << target;
            EXPECT_EQ(currentPath(), QString()) << target;
            EXPECT_TRUE(dialog.filters.empty()) << target;
            continue;
        }
        EXPECT_EQ(documentBox().exactText(), U"\"dropped\"\r\n") << target;
        // The current path becomes the dropped file, exactly as File > Open would set it.
        EXPECT_EQ(currentPath(), name) << target;
        // Save As then proposes the dropped file, as after File > Open.
        dialog.answers.push_back(std::nullopt);
        trigger("MnuSaveas");
        EXPECT_EQ(dialog.proposedNames.back(), name) << target;
    }
}

TEST_P(DesktopTest, aDroppedFileThatCannotBeReadIsReportedAsOpenWouldReportIt)
{
    open(edition());
    const QString missing = path(QStringLiteral("missing.txt"));
    // The file is never written, so only the reaction to an unreadable drop is judged.
    dragOnto(*documentBox().viewport(), *draggedFiles({missing}));
    EXPECT_EQ(documentBox().exactText(), edition().introText);
    // The edition without Open shows no message and keeps no path.
    if (!opensFiles()) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(currentPath(), QString());
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Opening File"));
    // The message text is the fixed phrase, with its leading and trailing spaces, followed by the
    // missing path. The current path still becomes that path.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral(" Path or File does not exist ") + missing);
    EXPECT_EQ(currentPath(), missing);
}

TEST_P(DesktopTest, droppedTextIsStillTyped)
{
    open(edition());
    // The box is emptied first, so the dropped words make up the whole text and no file path is
    // set.
    documentBox().setExactText(U"");
    dragOnto(*documentBox().viewport(), *draggedText(QStringLiteral("dropped words")));
    EXPECT_EQ(documentBox().exactText(), U"dropped words");
    EXPECT_EQ(currentPath(), QString());
}

TEST_P(DesktopTest, aFileDroppedOnTheSettingsWindowChangesNothing)
{
    open(edition());
    showSettings();
    const QString name = path(QStringLiteral("dropped.txt"));
    writeBytes(name, "x");
    // Each of the three settings boxes keeps its text when a file is dropped on it. The document
    // box is checked afterwards as well.
    for (const char* boxName : {"txtCutNumber", "txtLength", "txtSpace"}) {
        QLineEdit& box = settingsBox(boxName);
        const QString before = box.text();
        dragOnto(box, *draggedFiles({name}));
        EXPECT_EQ(box.text(), before) << boxName;
    }
    EXPECT_EQ(documentBox().exactText(), edition().introText);
}

// Also run on a 1024x768 screen at the scale factors 1.5 and 2, where the
// designed window is wider than the screen, and on a 1600x1200 screen at 2,
// where the settings window's designed place is below the screen's bottom.
TEST_P(DesktopTest, startsOnTheScreenWithEveryControlShowing)
{
    // This runs on each screen size and scale named above. The window must be exposed before its
    // controls are judged.
    MainWindow& w = open(edition());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(everyControlShows(w));

    QWidget& settings = showSettings();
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
