#include "full/tests/window_fixture.h"

#include "full/document_box.h"
#include "settings/settings_window.h"
#include "simple/simple_edition.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace glossmill::testing {
namespace {

using SimpleWindow = WindowFixture;

const QString kQuickSaveName = QStringLiteral("file 1.txt ");

std::vector<double> draws()
{
    // Some picks fit only the longer texts; every cycle has a few that fit any.
    return {smallPickDraw(2), bigPickDraw(40), smallPickDraw(7), bigPickDraw(3000),
        smallPickDraw(5), bigPickDraw(9), smallPickDraw(1), bigPickDraw(150), smallPickDraw(3),
        bigPickDraw(20)};
}

TEST_F(SimpleWindow, isLaidOutWithoutAFrameOrFileButtons)
{
    frmTextIn& w = open(simpleEdition());
    EXPECT_EQ(w.windowTitle(),
        QStringLiteral("Simple Version Tatterwick: Quorvane Software: www.quorvane.example"));
    struct Placed {
        const char* name;
        QRect pixels;
    };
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
    for (const char* absent : {"Controls", "imgOpen", "Image1", "mnuOpen", "MnuSave", "MnuSaveas"})
        EXPECT_EQ(w.findChild<QObject*>(QString::fromLatin1(absent)), nullptr) << absent;
    EXPECT_DOUBLE_EQ(w.txtCutNumber().font().pointSizeF(), 26.25);
    EXPECT_EQ(simpleEdition().version, QStringLiteral("3.3.0.53"));

    w.show();
    EXPECT_EQ(w.centralWidget()->size(), QSize(691, 399));
    EXPECT_EQ(w.txtInput().exactText().size(), 164u);
    EXPECT_EQ(w.txtInput().exactText(), simpleEdition().introText);
    EXPECT_EQ(w.focusWidget(), &w.txtInput());
}

TEST_F(SimpleWindow, fileMenuHasTwoSeparatorsOneUnderTheOther)
{
    frmTextIn& w = open(simpleEdition());
    QMenu* file = w.menuBar()->actions().at(0)->menu();
    QStringList shown;
    for (QAction* a : file->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(shown, (QStringList {"New", "-", "-", "Exit"}));
    EXPECT_FALSE(file->separatorsCollapsible());
    EXPECT_EQ(w.menuBar()->actions().at(1)->menu()->actions().size(), 4);
}

TEST_F(SimpleWindow, bothScissorsCutTheIntroTextItself)
{
    for (const char* scissors : {"cmdcut2", "CmdCut"}) {
        frmTextIn& w = open(simpleEdition(), draws());
        click(scissors);
        const std::u32string cut = w.txtInput().exactText();
        EXPECT_NE(cut, simpleEdition().introText) << scissors;
        EXPECT_EQ(cut.size(), 164u) << scissors;
        EXPECT_TRUE(std::is_permutation(cut.begin(), cut.end(), simpleEdition().introText.begin()))
            << scissors;
    }
}

TEST_F(SimpleWindow, cutsUpExactlyAsTheFullEditionDoes)
{
    const std::u32string text = U"one two  three\r\nfour five six seven eight nine ten";
    std::u32string results[2];
    const Edition* editions[2] = {&fullEdition(), &simpleEdition()};
    for (int i = 0; i < 2; ++i) {
        frmTextIn& w = open(*editions[i], draws());
        w.settingsWindow().window().txtCutNumber()->setText(QStringLiteral("3"));
        w.txtInput().setExactText(text);
        click("CmdCut");
        click("cmdcut2");
        results[i] = w.txtInput().exactText();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(results[0], text);
}

TEST_F(SimpleWindow, saveAfterStartWritesTheIntroTextAsADocument)
{
    open(simpleEdition());
    click("cmdSave");
    const std::string bytes = readBytes(path(kQuickSaveName));
    EXPECT_EQ(bytes.size(), 168u);
    EXPECT_EQ(bytes, documentBytes(simpleEdition().introText));
    EXPECT_EQ(window().currentPath(), kQuickSaveName);
}

TEST_F(SimpleWindow, everySaveReplacesTheOneFileAndNeverChangesTheCaption)
{
    frmTextIn& w = showActive(simpleEdition());
    const QString caption = w.windowTitle();
    click("cmdSave");
    QTest::keyClick(&w.txtInput(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w.txtInput().exactText(), U"");
    click("cmdSave");
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"\"\r\n");
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files),
        (QStringList {QStringLiteral("cutup Preferences.dat"), kQuickSaveName}));
}

TEST_F(SimpleWindow, aQuickSaveThatCannotWriteIsShown)
{
    QDir(path({})).mkdir(kQuickSaveName); // a folder where the file should go
    open(simpleEdition());
    click("cmdSave");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Error Saving File"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Error Number 75"));
}

TEST_F(SimpleWindow, sharesThePreferencesFileWithTheFullEdition)
{
    open(fullEdition());
    frmSettings& settings = window().settingsWindow().window();
    settings.txtCutNumber()->setText(QStringLiteral("12"));
    settings.txtLength()->setText(QStringLiteral("5"));
    settings.txtSpace()->setText(QStringLiteral("z"));
    window().ExitPref();

    open(simpleEdition());
    EXPECT_EQ(module().settings.cutNumber, 12);
    EXPECT_EQ(module().settings.cutLength, 5);
    EXPECT_EQ(module().settings.spaceSymbol, "z");
    EXPECT_EQ(window().settingsWindow().window().txtLength()->text(), QStringLiteral("5"));
}

} // namespace
} // namespace glossmill::testing
