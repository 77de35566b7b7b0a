#include "mainwindow/document_box.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace glossmill {
namespace {

struct ExactCase {
    const char* name;
    std::u32string text;
};

const ExactCase kExactCases[] = {
    {"empty", U""},
    {"crlf pairs", U"one\r\ntwo\r\nthree\r\n"},
    {"lone cr and lf", U"a\rb\nc\r\rd\n\ne"},
    {"cr before crlf", U"x\r\r\ny"},
    {"lf then cr", U"x\n\ry"},
    {"ends in cr", U"tail\r"},
    {"starts with lf", U"\nhead"},
    {"paragraph separators", U"p\u2029q\uFDD0r\uFDD1s\u2028t"},
    {"non-ascii and emoji", U"Grüße 👋🏽 naïve\r\n日本語"},
    {"nul and tab", std::u32string(U"a\0b\tc", 5)},
};

TEST(DocumentBoxTest, keepsEveryCharacterOfTheText)
{
    for (const ExactCase& c : kExactCases) {
        DocumentBox box;
        box.setExactText(c.text);
        EXPECT_EQ(box.exactText(), c.text) << c.name;
    }
}

TEST(DocumentBoxTest, undoRestoresTheTextWithItsBreaks)
{
    DocumentBox box;
    box.setExactText(U"a\rb\nc\r\nd");
    box.replaceExactText(U"\n\nz\r", {1, 0});
    EXPECT_EQ(box.exactText(), U"\n\nz\r");
    box.undo();
    EXPECT_EQ(box.exactText(), U"a\rb\nc\r\nd");
    box.redo();
    EXPECT_EQ(box.exactText(), U"\n\nz\r");
}

TEST(DocumentBoxTest, selectionCountsCodePointsAndBothBreakCharacters)
{
    DocumentBox box;
    box.setExactText(U"a\r\n👋b\nc");
    // a CR LF 👋 b LF c: "b" is at 4, "c" at 6.
    box.setExactSelection({4, 3});
    EXPECT_EQ(
        box.textCursor().selectedText(), QStringLiteral("b") + QChar::ParagraphSeparator + u'c');
    const ExactSelection selection = box.exactSelection();
    EXPECT_EQ(selection.start, 4);
    EXPECT_EQ(selection.length, 3);

    box.setExactSelection({3, 0}); // after the emoji
    EXPECT_EQ(box.exactSelection().start, 3);
}

TEST(DocumentBoxTest, typedEnterAddsCrLfWhateverBreakTheLineHad)
{
    DocumentBox box;
    box.setExactText(U"ab\ncd");
    box.setExactSelection({4, 0}); // between c and d
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.exactText(), U"ab\nc\r\nxd");
}

TEST(DocumentBoxTest, pastedLineBreaksBecomeCrLf)
{
    DocumentBox box;
    box.setExactText(U"[]");
    box.setExactSelection({1, 0});
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree\rfour"));
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.exactText(), U"[one\r\ntwo\r\nthree\r\nfour]");
    box.undo();
    EXPECT_EQ(box.exactText(), U"[]");
}

} // namespace
} // namespace glossmill
