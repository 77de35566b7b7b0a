// The full edition's own window: its layout, the names and tool tips of its
// pictures, and its menus with their captions and shortcuts.
#include "full/full_edition.h"

#include "documentbox/document_box.h"
#include "mainwindow/testing/window_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace glossmill::testing {
namespace {

using FullWindowTest = WindowFixture;

// Opens the window and checks its title and object name, each named child's geometry, the central
// widget's size once shown, the group box title, the document's starting text, the count box's
// starting value and where focus starts.
TEST_F(FullWindowTest, isLaidOutAsDesigned)
{
    MainWindow& w = open(fullEdition());
    EXPECT_EQ(
        w.windowTitle(), QStringLiteral("Tatterwick: Quorvane Software: www.quorvane.example"));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmTextIn"));

    // A child's object name and the exact geometry, relative to its parent, that the window must
    // give it.
    struct Placed {
        const char* name;
        QRect pixels;
    };
    const Placed placed[] = {
        {"Controls", {16, 0, 665, 81}},
        {"imgOpen", {8, 32, 61, 41}},
        {"cmdSave", {76, 32, 61, 41}},
        {"Image1", {144, 32, 61, 41}},
        {"cmdcut2", {248, 32, 77, 41}},
        {"txtCutNumber", {336, 32, 49, 42}},
        {"CmdCut", {488, 32, 77, 41}},
        {"cmdSettings", {576, 32, 77, 41}},
        {"txtInput", {16, 88, 665, 289}},
    };
    // The name is streamed with each failure, so a wrong row says which widget is off rather than
    // only that some geometry differs.
    for (const Placed& p : placed)
        EXPECT_EQ(child<QWidget>(p.name).geometry(), p.pixels) << p.name;
    // The central widget's size is compared only after show(), so it is the size the shown window
    // has.
    w.show();
    EXPECT_EQ(w.centralWidget()->size(), QSize(710, 412));

    EXPECT_EQ(child<QGroupBox>("Controls").title(), QStringLiteral("Cut Up Control"));
    // The expected text keeps its CR LF breaks and the space before the second break, and is
    // compared as an exact UTF-32 string.
    EXPECT_EQ(documentBox().exactText(),
        U"Enter Text here using open or cut and paste.\r\n"
        U"Press the scissor symbol to cut the text (two cut modes are available 'Whole \r\n"
        U"Words' or 'Mash the Text')\r\n");
    EXPECT_EQ(wordCountBox().text(), QStringLiteral("13"));
    EXPECT_EQ(w.focusWidget(), &documentBox());
}

// Each picture button's tool tip is compared exactly as written, its accessible name as the same
// text trimmed, and none of them may take keyboard focus.
TEST_F(FullWindowTest, pictureButtonsTakeNoFocusAndNameThemselves)
{
    open(fullEdition());
    struct Tip {
        const char* name;
        const char* toolTip;
    };
    const Tip tips[] = {
        {"imgOpen", "Open File"},
        {"cmdSave", "Save file "},
        {"Image1", "Save File As"},
        {"cmdcut2", "Cut up text (whole words)"},
        {"CmdCut", "Mash up the text"},
        {"cmdSettings", "Settings for the Masher"},
    };
    for (const Tip& tip : tips) {
        auto& button = child<QAbstractButton>(tip.name);
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(tip.toolTip)) << tip.name;
        // trimmed() drops the trailing space, so the tip "Save file " gives the accessible name
        // "Save file".
        EXPECT_EQ(button.accessibleName(), QString::fromLatin1(tip.toolTip).trimmed()) << tip.name;
        EXPECT_EQ(button.focusPolicy(), Qt::NoFocus) << tip.name;
    }
    EXPECT_EQ(
        child<QLineEdit>("txtCutNumber").toolTip(), QStringLiteral("Number of Cuts to be made"));
}

// The menu bar must hold exactly two titles, in order; each menu's actions are flattened to
// strings so one comparison checks caption, shortcut and order together.
TEST_F(FullWindowTest, menusAreInTheirOrderWithTheirShortcuts)
{
    MainWindow& w = open(fullEdition());
    const QList<QAction*> titles = w.menuBar()->actions();
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->text(), QStringLiteral("File"));
    EXPECT_EQ(titles[1]->text(), QStringLiteral("Info"));

    // An action becomes "text|shortcut" and a separator becomes "-"; an action without a shortcut
    // ends in a bare bar, e.g. "Open|".
    auto captions = [](QMenu* menu) {
        QStringList result;
        for (QAction* a : menu->actions())
            result << (a->isSeparator() ? QStringLiteral("-")
                                        : a->text() + u'|' + a->shortcut().toString());
        return result;
    };
    // The separator sits between "Save As " (trailing space kept) and "Exit".
    EXPECT_EQ(captions(titles[0]->menu()),
        (QStringList {
            "New|Ctrl+N", "Open|", "Save|Alt+Backspace", "Save As |", "-", "Exit|Ctrl+Q"}));
    EXPECT_EQ(captions(titles[1]->menu()),
        (QStringList {"Simple version|", "Made by Quorvane Software|", "December 2003|",
            "www.quorvane.example|"}));
}

} // namespace
} // namespace glossmill::testing
