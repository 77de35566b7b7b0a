// The recovery copy that the window keeps on its way out: written on every way
// out when the text differs from what was last opened or saved, and only then;
// holding the exact text, which opens again as it was; never in the way of the
// end; and opened again as a text that has no file of its own.
#include "mainwindow/testing/test_edition.h"
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "engine/testing/scripted_draws.h"
#include "textfiles/testing/file_bytes.h"
#include "textfiles/text_codec.h"

#include <QTextDocument>

#include <functional>

namespace glossmill::testing {
namespace {

const QString kQuickSaveName = QStringLiteral("file 1.txt ");
// Line breaks of every kind, letters outside ASCII, an emoji and quotes.
const std::u32string kDraft = U"\"Zwölf\" Boxkämpfer\r\njagen 🦊 Eva\rquer\nüber den Deich";

class RecoveryCopyTest : public WindowFixture {
protected:
    void type(const QString& text) { QTest::keyClicks(&documentBox(), text); }
    void undoAll()
    {
        while (documentBox().document()->isUndoAvailable())
            documentBox().undoStep();
    }
    std::u32string text() { return documentBox().exactText(); }
    std::vector<std::string> copiedTexts() const
    {
        std::vector<std::string> texts;
        for (const RecoveryCopy& copy : recoveryCopies().list())
            texts.push_back(testing::readBytes(copy.path).value_or("<unreadable>"));
        return texts;
    }
};

TEST_F(RecoveryCopyTest, everyWayOutKeepsAChangedTextAsItsExactUtf8)
{
    struct WayOut {
        const char* name;
        std::function<void(MainWindow&)> take;
    };
    const WayOut waysOut[] = {
        {"File > Exit", [this](MainWindow&) { trigger("MnuExit"); }},
        {"Ctrl+Q",
            [this](
                MainWindow&) { QTest::keyClick(&documentBox(), Qt::Key_Q, Qt::ControlModifier); }},
        {"the close box", [](MainWindow& w) { w.close(); }},
        // The end of the session, a signal and a lost display come this way.
        {"the exit path", [](MainWindow& w) { w.savePreferencesAndQuit(); }},
    };
    for (const WayOut& wayOut : waysOut) {
        const int endingsBefore = endings();
        MainWindow& w = showActive(testEdition());
        documentBox().setExactText(kDraft);
        type(QStringLiteral(" typed"));
        const std::u32string before = text();

        wayOut.take(w);

        EXPECT_EQ(endings(), endingsBefore + 1) << wayOut.name;
        const std::vector<RecoveryCopy> copies = recoveryCopies().list();
        ASSERT_FALSE(copies.empty()) << wayOut.name;
        EXPECT_EQ(testing::readBytes(copies.front().path), toUtf8(before)) << wayOut.name;
        EXPECT_TRUE(messages.shown.empty()) << wayOut.name;

        // The copy opens as the same characters, with no quotes added.
        open(testEdition());
        window().openRecoveryCopy(QString::fromStdString(copies.front().path));
        EXPECT_EQ(text(), before) << wayOut.name;
    }
    EXPECT_EQ(recoveryCopies().list().size(), std::size(waysOut));
}

TEST_F(RecoveryCopyTest, aCopyIsKeptExactlyWhenTheTextDiffersFromTheLastOpenedOrSaved)
{
    writeBytes(path(QStringLiteral("draft.txt")), toUtf8(kDraft));
    struct Case {
        const char* name;
        std::function<void()> act;
        bool changed;
    };
    const Case cases[] = {
        {"nothing done", [] {}, false},
        {"typed, then undone",
            [this] {
                type(QStringLiteral("abc"));
                QTest::keyClick(&documentBox(), Qt::Key_Return);
                type(QStringLiteral("def"));
                undoAll();
            },
            false},
        {"cut up, then undone",
            [this] {
                click("CmdCut");
                click("cmdcut2");
                undoAll();
            },
            false},
        {"New, then undone",
            [this] {
                trigger("MnuNew");
                undoAll();
            },
            false},
        {"typed, then saved",
            [this] {
                type(QStringLiteral("abc"));
                trigger("MnuSave");
            },
            false},
        {"typed, then saved as",
            [this] {
                type(QStringLiteral("abc"));
                dialog.answers.push_back(QStringLiteral("saved.txt"));
                trigger("MnuSaveas");
            },
            false},
        {"typed, then opened",
            [this] {
                type(QStringLiteral("abc"));
                window().openDocument(QStringLiteral("draft.txt"));
            },
            false},
        {"opened, typed, undone",
            [this] {
                window().openDocument(QStringLiteral("draft.txt"));
                type(QStringLiteral("abc"));
                undoAll();
            },
            false},
        {"typed", [this] { type(QStringLiteral("abc")); }, true},
        {"New", [this] { trigger("MnuNew"); }, true},
        {"cut up", [this] { click("CmdCut"); }, true},
        {"opened, then cut up",
            [this] {
                window().openDocument(QStringLiteral("draft.txt"));
                click("cmdcut2");
            },
            true},
        {"saved, then typed",
            [this] {
                trigger("MnuSave");
                type(QStringLiteral("abc"));
            },
            true},
        {"typed, saved, typed again",
            [this] {
                type(QStringLiteral("ab"));
                trigger("MnuSave");
                type(QStringLiteral("c"));
            },
            true},
        {"saved, undone past the save",
            [this] {
                type(QStringLiteral("abc"));
                trigger("MnuSave");
                undoAll();
            },
            true},
        {"typed, undone, redone",
            [this] {
                type(QStringLiteral("abc"));
                undoAll();
                documentBox().redoStep();
            },
            true},
        {"typed after a save that failed",
            [this] {
                QFile::remove(path(kQuickSaveName));
                QDir(path({})).mkdir(kQuickSaveName);
                type(QStringLiteral("abc"));
                trigger("MnuSave");
                QDir(path({})).rmdir(kQuickSaveName);
            },
            true},
    };
    for (const Case& c : cases) {
        const std::size_t copiesBefore = recoveryCopies().list().size();
        open(testEdition(), pickDraws({{1, 5}, {2, 9}, {3, 40}}));
        c.act();
        const std::u32string before = text();

        window().savePreferencesAndQuit();

        const std::vector<std::string> copies = copiedTexts();
        ASSERT_EQ(copies.size(), copiesBefore + (c.changed ? 1 : 0)) << c.name;
        if (c.changed) {
            EXPECT_EQ(copies.front(), toUtf8(before)) << c.name;
        }
    }
}

// No folder can be made where a file is in the way: the window still ends once,
// writes its preferences and says nothing.
TEST_F(RecoveryCopyTest, aCopyThatCannotBeWrittenDoesNotStandInTheWayOfTheEnd)
{
    writeBytes(QString::fromStdString(recoveryCopies().folder()), "in the way");
    showActive(testEdition());
    type(QStringLiteral("abc"));

    QTest::keyClick(&documentBox(), Qt::Key_Q, Qt::ControlModifier);

    EXPECT_EQ(endings(), 1);
    EXPECT_NE(readBytes(path(QStringLiteral("cutup Preferences.dat"))), "");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(readBytes(QString::fromStdString(recoveryCopies().folder())), "in the way");
}

// Saving a recovered text must not write into the recovery folder, where the
// copy would be removed once newer ones come: Save writes where it would at
// start, and Save As proposes no name.
TEST_F(RecoveryCopyTest, aRecoveredTextOpensAsATextWithNoFileOfItsOwn)
{
    open(testEdition());
    type(QStringLiteral("lost work"));
    window().savePreferencesAndQuit();
    const std::string copy = recoveryCopies().list().front().path;
    const std::string copied = testing::readBytes(copy).value_or("");

    open(testEdition());
    window().openRecoveryCopy(QString::fromStdString(copy));
    EXPECT_EQ(toUtf8(text()), copied);
    EXPECT_EQ(currentPath(), QString());
    trigger("MnuSave");
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"" + copied + "\"\r\n");
    EXPECT_EQ(testing::readBytes(copy), copied);
    trigger("MnuSaveas");
    EXPECT_EQ(dialog.proposedNames.back(), QString());

    // Opened and saved: nothing new to keep at the end.
    window().savePreferencesAndQuit();
    EXPECT_EQ(recoveryCopies().list().size(), 1u);
}

} // namespace
} // namespace glossmill::testing
