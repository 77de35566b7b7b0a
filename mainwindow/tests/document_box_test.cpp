/*
 * Tests the document box's exact text, which keeps every code point and each break's own kind (CR,
 * LF or CR LF) while the widget shows paragraphs. The tests cover round trips, selections counted
 * in code points, typed, pasted and dropped breaks, copying, undo steps of cut-ups, and layout
 * compared with a plain text edit. A long randomized run checks after every edit that the box's
 * exact text and positions agree with the probe's reading of the widget.
 */
#include "mainwindow/document_box.h"

#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "mainwindow/box_text.h"
#include "mainwindow/testing/document_box_probe.h"
#include "mainwindow/testing/drag_and_drop.h"
#include "mainwindow/window_buffer.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <span>

namespace glossmill {
namespace {

using testing::draggedText;
using testing::dragOnto;
using testing::printable;
using testing::shownExactPosition;
using testing::shownText;

// A named text that must survive being set and read back unchanged.
struct ExactCase {
    const char* name;
    std::u32string text;
};

// The cases cover breaks next to breaks, breaks at either end, characters the widget could take
// for breaks, characters outside the BMP, a NUL, and a line longer than 20,000 code points.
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
    {"byte-order marks", U"\uFEFFab\uFEFF"},
    {"no-break and line separator", U"a\u00A0b\u2028c"},
    {"long line between breaks", U"a\r\n" + std::u32string(20'000, U'x') + U"\nb"},
};

TEST(DocumentBoxTest, keepsEveryCharacterOfTheText)
{
    for (const ExactCase& c : kExactCases) {
        // Each case gets a fresh box, so no earlier text or history carries into the next one.
        DocumentBox box;
        box.setExactText(c.text);
        EXPECT_EQ(box.exactText(), c.text) << c.name;
        // shownText reads the widget's paragraphs, so this also checks what is displayed, not only
        // the stored copy.
        EXPECT_EQ(shownText(box), c.text) << c.name;
    }
}

TEST(DocumentBoxTest, undoRestoresTheTextWithItsBreaks)
{
    DocumentBox box;
    box.setExactText(U"a\rb\nc\r\nd");
    // Both sets are undoable, so one undo brings back the first text with its lone CR, lone LF and
    // CR LF in place.
    box.setExactText(U"\n\nz\r");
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
    // Return in the middle of "cd" inserts CR LF, while the LF after "ab" stays a lone LF.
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
    // Each of the clipboard's LF, CR LF and lone CR becomes CR LF, and the whole paste is taken
    // back by one undo.
    EXPECT_EQ(box.exactText(), U"[one\r\ntwo\r\nthree\r\nfour]");
    box.undo();
    EXPECT_EQ(box.exactText(), U"[]");
}

// Pieces of text: every kind of break, characters outside the BMP and those
// that copying used to change, besides plain letters; or only the breaks of a
// text that stays in the box's quickest case.
using Pieces = std::span<const std::u32string_view>;
// CR and LF also come as separate pieces, so random joins make mixtures such as CR then CR LF, and
// a lone CR piece followed by a lone LF piece reads as one CR LF.
constexpr std::u32string_view kEveryKind[] = {U"a", U"b", U"c", U" ", U"\r\n", U"\r", U"\n",
    U"\u2029", U"\uFDD0", U"\uFEFF", U"👋", U"\u00A0", U"\u2028", U"é"};
// Only CR LF breaks, or only LF breaks, so every paragraph has the same break kind.
constexpr std::u32string_view kCrLfOnly[] = {U"a", U"b", U" ", U"é", U"\r\n"};
constexpr std::u32string_view kLfOnly[] = {U"a", U"b", U" ", U"\n"};

// Whole pieces are appended until the length is reached, so the text can run past it: a length of
// 1 with the piece CR LF gives 2 code points. A length of 0 gives an empty text.
std::u32string testText(std::mt19937& rng, std::size_t length, Pieces pieces)
{
    std::u32string text;
    while (text.size() < length)
        text += pieces[rng() % pieces.size()];
    return text;
}

// Where two texts part, with a little of each around it.
std::string difference(const std::u32string& actual, const std::u32string& wanted)
{
    // Counts the common prefix, so at ends as the first index that differs, or as the shorter
    // length when one text begins the other.
    std::size_t at = 0;
    while (at < actual.size() && at < wanted.size() && actual[at] == wanted[at])
        ++at;
    // The excerpt starts 12 code points before the difference, or at the start when the difference
    // is closer than that; substr takes at most 30 and stops at the end.
    const std::size_t from = at < 12 ? 0 : at - 12;
    return "lengths " + std::to_string(actual.size()) + " and " + std::to_string(wanted.size())
        + ", first difference at " + std::to_string(at) + ": "
        + printable(std::u32string_view(actual).substr(from, 30)) + " against "
        + printable(std::u32string_view(wanted).substr(from, 30));
}

// ASSERT makes a mismatch fatal, so the driver stops at the first step that goes wrong instead of
// piling up failures.
#define EXPECT_SAME_TEXT(actual, wanted, trace)                                                    \
    ASSERT_TRUE((actual) == (wanted)) << (trace) << ": " << difference((actual), (wanted))

// The tests' own conversions between code points and the widget's UTF-16.
QString utf16Of(std::u32string_view text)
{
    QString out;
    for (char32_t c : text) {
        // Code points above U+FFFF become a high and a low surrogate; every other code point is
        // one UTF-16 unit.
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Clipboard data as another program offers it: the UTF-8 bytes alone.
std::unique_ptr<QMimeData> utf8Bytes(std::u32string_view text)
{
    auto data = std::make_unique<QMimeData>();
    // Only the UTF-8 text type is set, with no Qt text, so any text the box takes in has to come
    // from these bytes.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), utf16Of(text).toUtf8());
    return data;
}

// Edits a document box at random the ways a user, the program and a cut-up do,
// and checks after each that the box's exact text and positions are those the
// widget shows.
class BoxDriver {
public:
    // The seed fixes the whole run, so a failing trace replays with the same seed and pieces.
    BoxDriver(unsigned seed, Pieces pieces)
        : m_rng(seed)
        , m_pieces(pieces)
    {
        // Each run starts from a box of fixed size holding at least 60 code points of loaded text.
        m_box.resize(300, 200);
        m_box.loadExactText(randomText(60));
    }

    void step(int number)
    {
        // There are thirteen actions. Actions 6 and 7 both undo or redo, and 8 and 9 both cut up,
        // so those come twice as often; 11 and 12 fall through to direct document edits.
        const unsigned action = pick(13);
        m_trace = "step " + std::to_string(number) + ", action " + std::to_string(action);
        switch (action) {
        case 0:
            selectAtRandom();
            QTest::keyClicks(&m_box, QStringLiteral("xy "));
            break;
        case 1: {
            selectAtRandom();
            // As an input method commits it: the whole character at once.
            const QString committed[]
                = {QStringLiteral("👋"), QStringLiteral("é"), QStringLiteral("\u00A0")};
            // An input method event carrying only a commit string inserts the character as one
            // unit, surrogate pair included.
            QInputMethodEvent typed;
            typed.setCommitString(committed[pick(3)]);
            QApplication::sendEvent(&m_box, &typed);
            break;
        }
        case 2:
            selectAtRandom();
            QTest::keyClick(&m_box, m_rng() % 2 ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case 3:
            selectAtRandom();
            QTest::keyClick(&m_box, Qt::Key_Return);
            break;
        case 4:
            selectAtRandom();
            // Pastes a random text of about 0 to 7 code points through Qt's own plain-text
            // clipboard.
            QApplication::clipboard()->setText(toQString(randomText(m_rng() % 8)));
            QTest::keySequence(&m_box, QKeySequence::Paste);
            break;
        case 5:
            cut();
            break;
        case 6:
        case 7:
            if (m_rng() % 2)
                m_box.undoStep();
            else
                m_box.redoStep();
            break;
        case 8:
        case 9:
            cutUp();
            break;
        case 10:
            // Either an undoable set of about 0 to 79 code points, or a fresh load of a short head
            // followed by 9,000 to 17,999 x's on one line.
            if (m_rng() % 2)
                m_box.setExactText(randomText(m_rng() % 80));
            else
                m_box.loadExactText(randomText(20) + std::u32string(9'000 + m_rng() % 9'000, U'x'));
            break;
        default:
            editDocumentDirectly();
            break;
        }
        // Runs after every action, whichever branch it took.
        check();
    }

private:
    unsigned pick(unsigned below) { return static_cast<unsigned>(m_rng() % below); }
    std::u32string randomText(std::size_t length) { return testText(m_rng, length, m_pieces); }

    int randomPosition()
    {
        // characterCount includes the final paragraph separator, so the range 0 to count less 1
        // reaches the end of the text.
        int position
            = static_cast<int>(m_rng() % static_cast<unsigned>(m_box.document()->characterCount()));
        // Inside a surrogate pair is no place for the caret.
        if (position > 0 && m_box.document()->characterAt(position).isLowSurrogate())
            --position;
        return position;
    }

    void selectAtRandom()
    {
        QTextCursor cursor(m_box.document());
        cursor.setPosition(randomPosition());
        // One time in three the selection becomes a range, anchored at the first position and
        // running in either direction.
        if (m_rng() % 3 == 0)
            cursor.setPosition(randomPosition(), QTextCursor::KeepAnchor);
        m_box.setTextCursor(cursor);
    }

    void cut()
    {
        selectAtRandom();
        // The text and positions are read before the cut changes the document.
        const std::u32string shown = shownText(m_box);
        const QTextCursor selection = m_box.textCursor();
        const std::int32_t from = shownExactPosition(m_box, selection.selectionStart());
        const std::int32_t to = shownExactPosition(m_box, selection.selectionEnd());
        QTest::keySequence(&m_box, QKeySequence::Cut);
        // An empty selection cuts nothing, so there is nothing to compare.
        if (to > from) {
            EXPECT_SAME_TEXT(fromQString(QApplication::clipboard()->text()),
                shown.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                m_trace);
        }
    }

    // Edits through the widget's document, as other parts of Qt may: a removal
    // that may start at a paragraph's first position or split a surrogate pair,
    // and an insertion whose new paragraphs copy the format of their neighbour.
    void editDocumentDirectly()
    {
        QTextCursor cursor(m_box.document());
        // Unlike randomPosition, this may land inside a surrogate pair; the range end is capped at
        // the last position before the final separator.
        cursor.setPosition(
            static_cast<int>(m_rng() % static_cast<unsigned>(m_box.document()->characterCount())));
        if (m_rng() % 2) {
            cursor.setPosition(std::min(cursor.position() + static_cast<int>(m_rng() % 6),
                                   m_box.document()->characterCount() - 1),
                QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            // The LF passed to insertText starts a new paragraph in the document.
            cursor.insertText(QStringLiteral("p\nq"));
        }
    }

    // Random edits near the ends and anywhere, through the window's buffer and
    // through a buffer in memory side by side; then one undo and one redo.
    void cutUp()
    {
        const std::u32string before = m_box.exactText();
        // The memory buffer gets the same text and selection, and serves as the expected result.
        MemoryEditBuffer model(before);
        const ExactSelection selection = m_box.exactSelection();
        model.setSelectionStart(selection.start);
        model.setSelectionLength(selection.length);
        {
            WindowEditBuffer buffer(m_box);
            // Both buffers must agree on the start before any edit, or the comparison that follows
            // would mean nothing.
            ASSERT_EQ(buffer.selectionStart(), model.selectionStart()) << m_trace;
            for (unsigned edits = 1 + pick(12); edits > 0; --edits) {
                const std::int32_t length = model.length();
                // Near the start, at is 0 to 6 wrapped by length plus 1: for length 3 a draw of 5
                // gives 1, and the flip below can turn that into 2 from the end. One time in five,
                // any position is used instead.
                auto at = static_cast<std::int32_t>(m_rng() % 7) % (length + 1);
                if (m_rng() % 2)
                    at = length - at;
                if (m_rng() % 5 == 0)
                    at = static_cast<std::int32_t>(m_rng() % static_cast<unsigned>(length + 1));
                // Up to three code points are removed and up to two pieces inserted, and the same
                // edit goes to both buffers in turn.
                const auto count = static_cast<std::int32_t>(m_rng() % 4);
                const std::u32string inserted = randomText(m_rng() % 3);
                for (EditBuffer* b :
                    {static_cast<EditBuffer*>(&buffer), static_cast<EditBuffer*>(&model)}) {
                    b->setSelectionStart(at);
                    b->setSelectionLength(count);
                    b->replaceSelection(inserted);
                }
            }
            // One time in ten both buffers get a whole new text.
            if (m_rng() % 10 == 0) {
                buffer.setText(U"Please add more text");
                model.setText(U"Please add more text");
            }
            EXPECT_SAME_TEXT(buffer.text(), model.text(), m_trace);
            // The window buffer commits before it goes out of scope; the box itself is checked
            // only after that.
            buffer.commit();
        }
        const std::u32string after = model.text();
        EXPECT_SAME_TEXT(m_box.exactText(), after, m_trace);
        EXPECT_SAME_TEXT(shownText(m_box), after, m_trace);
        const std::int32_t caret = m_box.exactSelection().start;
        const std::int32_t wanted = model.selectionStart();
        // A caret between the CR and the LF of one break shows before the break.
        EXPECT_TRUE(caret == wanted
            || (caret == wanted - 1 && after[static_cast<std::size_t>(caret)] == U'\r'))
            << m_trace << ": caret " << caret << ", wanted " << wanted;
        // Undo and redo are checked only when the text changed.
        if (before == after)
            return;
        // A single undo and a single redo must cover the whole cut-up, however many edits it made.
        m_box.undoStep();
        EXPECT_SAME_TEXT(m_box.exactText(), before, m_trace + ", one undo takes the cut-up back");
        m_box.redoStep();
        EXPECT_SAME_TEXT(m_box.exactText(), after, m_trace + ", one redo brings it again");
    }

    void check()
    {
        const std::u32string shown = shownText(m_box);
        EXPECT_SAME_TEXT(m_box.exactText(), shown, m_trace);
        // Every position of a short text, a few of a long one.
        const int boxLength = m_box.document()->characterCount() - 1;
        const bool every = boxLength < 400;
        // A short text is probed at every widget position and every exact position; a long one at
        // nine random positions of each kind.
        for (int probe = 0; probe <= (every ? boxLength : 8); ++probe) {
            int box = every ? probe : randomPosition();
            if (box > 0 && m_box.document()->characterAt(box).isLowSurrogate())
                continue;
            QTextCursor cursor(m_box.document());
            cursor.setPosition(box);
            m_box.setTextCursor(cursor);
            // Each widget position, once set as the caret, must read back as the exact position
            // the probe finds for it.
            ASSERT_EQ(m_box.exactSelection().start, shownExactPosition(m_box, box))
                << m_trace << ": widget position " << box;
        }
        for (std::size_t probe = 0; probe <= (every ? shown.size() : 8); ++probe) {
            const auto exact
                = static_cast<std::int32_t>(every ? probe : m_rng() % (shown.size() + 1));
            m_box.setExactSelection({exact, 0});
            const std::int32_t back = shownExactPosition(m_box, m_box.textCursor().position());
            // An exact position between a CR and its LF may come back one lower, on the CR,
            // because the widget has no position between them.
            ASSERT_TRUE(back == exact
                || (back == exact - 1 && shown[static_cast<std::size_t>(back)] == U'\r'
                    && shown[static_cast<std::size_t>(exact)] == U'\n'))
                << m_trace << ": exact position " << exact << " came back as " << back;
        }
    }

    // Declared before m_rng; the constructor body uses both, and runs only after every member is
    // built.
    DocumentBox m_box;
    std::mt19937 m_rng;
    Pieces m_pieces;
    // Names the step and the action, and is put in front of every failure message.
    std::string m_trace;
};

TEST(DocumentBoxTest, staysInStepWithTheWidgetThroughEveryKindOfEdit)
{
    struct Row {
        const char* name;
        Pieces pieces;
        unsigned seeds;
    };
    // Eight seeds for the mixed pieces and four for each single-break kind give sixteen runs of up
    // to 150 steps.
    const Row rows[] = {{"every kind of character", kEveryKind, 8},
        {"only CR LF breaks", kCrLfOnly, 4}, {"only LF breaks", kLfOnly, 4}};
    for (const Row& row : rows) {
        for (unsigned seed = 1; seed <= row.seeds; ++seed) {
            BoxDriver driver(seed, row.pieces);
            // A fatal mismatch stops the run at once, and the outer ASSERT then names the row and
            // the seed.
            for (int step = 0; step < 150 && !HasFatalFailure(); ++step)
                driver.step(step);
            ASSERT_FALSE(HasFatalFailure()) << row.name << ", seed " << seed;
        }
    }
}

TEST(DocumentBoxTest, copyAndCutTakeTheSelectionsOwnCharacters)
{
    const std::u32string text = U"\uFEFFno\u00A0break\u2028line\rcr\nlf\r\n👋\u2029end";
    struct Row {
        const char* name;
        ExactSelection selection;
    };
    // Positions count code points: the no-break space row starts at 2 and takes "o", the no-break
    // space and "b".
    const Row rows[] = {
        {"byte-order mark at the start", {0, 3}},
        {"no-break space", {2, 3}},
        {"line separator and lone cr", {7, 9}},
        {"crlf, emoji, paragraph separator", {17, 6}},
        {"everything", {0, static_cast<std::int32_t>(text.size())}},
    };
    for (const Row& row : rows) {
        DocumentBox box;
        box.setExactText(text);
        box.setExactSelection(row.selection);
        const std::u32string wanted = text.substr(static_cast<std::size_t>(row.selection.start),
            static_cast<std::size_t>(row.selection.length));
        // Copy leaves the selection in place, so Cut takes the same characters and then removes
        // them.
        QTest::keySequence(&box, QKeySequence::Copy);
        EXPECT_EQ(fromQString(QApplication::clipboard()->text()), wanted) << row.name;
        QTest::keySequence(&box, QKeySequence::Cut);
        EXPECT_EQ(fromQString(QApplication::clipboard()->text()), wanted) << row.name;
        EXPECT_EQ(box.exactText(),
            std::u32string(text).erase(
                static_cast<std::size_t>(row.selection.start), wanted.size()))
            << row.name;
    }
}

TEST(DocumentBoxTest, laysOutItsParagraphsAsTheWidgetDoes)
{
    std::u32string text = U"short\n\nempty line above\n";
    for (int i = 0; i < 30; ++i)
        text += U"words that wrap and wrap again in a narrow box 👋\tand a tab ";
    text += U"\n" + std::u32string(700, U'x') + U"\nlast";
    DocumentBox box;
    QPlainTextEdit plain;
    plain.setPlainText(toQString(text));
    // Both edits get the same font and size and are shown, so their layouts can be compared line
    // by line.
    for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
        edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        edit->resize(240, 200);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    }
    // The box's text is set after it is shown, and events are then processed so its layout is
    // current.
    box.setExactText(text);
    QCoreApplication::processEvents();
    QTextBlock mine = box.document()->begin();
    QTextBlock theirs = plain.document()->begin();
    for (; mine.isValid() && theirs.isValid(); mine = mine.next(), theirs = theirs.next()) {
        const QRectF myRect = box.document()->documentLayout()->blockBoundingRect(mine);
        const QRectF theirRect = plain.document()->documentLayout()->blockBoundingRect(theirs);
        EXPECT_EQ(myRect, theirRect) << "paragraph " << mine.blockNumber();
        // This is an ASSERT because the loop below indexes the lines of both paragraphs.
        ASSERT_EQ(mine.layout()->lineCount(), theirs.layout()->lineCount())
            << "paragraph " << mine.blockNumber();
        EXPECT_EQ(mine.lineCount(), theirs.lineCount());
        for (int l = 0; l < mine.layout()->lineCount(); ++l) {
            const QTextLine a = mine.layout()->lineAt(l);
            const QTextLine b = theirs.layout()->lineAt(l);
            EXPECT_EQ(a.textStart(), b.textStart()) << "paragraph " << mine.blockNumber();
            EXPECT_EQ(a.textLength(), b.textLength()) << "paragraph " << mine.blockNumber();
            EXPECT_EQ(a.position(), b.position()) << "paragraph " << mine.blockNumber();
        }
    }
    // Neither walk may have paragraphs left over, or one edit had more paragraphs than the other.
    EXPECT_FALSE(mine.isValid() || theirs.isValid()) << "as many paragraphs";
    EXPECT_EQ(box.document()->lineCount(), plain.document()->lineCount());
    EXPECT_EQ(box.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
}

TEST(DocumentBoxTest, dropsOfTextAreTakenInWithWindowsBreaks)
{
    DocumentBox box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setExactText(U"first\rsecond");
    QMimeData text;
    text.setText(QStringLiteral("dropped\nin"));
    // At the very start of the text, where nothing else stands.
    const QPoint at = box.cursorRect(QTextCursor(box.document())).center();
    // Enter, move and drop go to the viewport in that order, as they do during a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
    // The dropped LF became CR LF, while the lone CR already in the text stayed as it was.
    EXPECT_EQ(box.exactText(), U"dropped\r\ninfirst\rsecond");
    EXPECT_EQ(shownText(box), box.exactText());
    box.undoStep();
    EXPECT_EQ(box.exactText(), U"first\rsecond");
    EXPECT_EQ(shownText(box), box.exactText());
}

TEST(DocumentBoxTest, pastingOverARangeFromALinesStartKeepsTheBreakInFront)
{
    DocumentBox box;
    box.setExactText(U"a\rbb\ncc\r\ndd");
    box.setExactSelection({2, 7}); // "bb\ncc\r\n": from the start of a line across two breaks
    QApplication::clipboard()->setText(QStringLiteral("X"));
    QTest::keySequence(&box, QKeySequence::Paste);
    // The selection started right after the lone CR, and that CR stays in front of the pasted X.
    EXPECT_EQ(box.exactText(), U"a\rXdd");
    EXPECT_EQ(shownText(box), U"a\rXdd");
}

TEST(DocumentBoxTest, aPasteOrDropFromAnotherProgramKeepsEveryCharacter)
{
    // The byte-order marks at the start and inside, and the CR LF at the end, must all survive
    // every kind of offer.
    const std::u32string pasted = U"\uFEFFX\uFEFFPASTED\r\n";
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> data;
    };
    const Row rows[] = {
        {"UTF-8 bytes alone", [&] { return utf8Bytes(pasted); }},
        {"plain text bytes alone",
            [&] {
                auto data = std::make_unique<QMimeData>();
                data->setData(QStringLiteral("text/plain"), utf16Of(pasted).toUtf8());
                return data;
            }},
        {"UTF-8 bytes beside plain text",
            [&] {
                auto data = utf8Bytes(pasted);
                data->setData(QStringLiteral("text/plain"), utf16Of(pasted).toUtf8());
                return data;
            }},
        {"text of this program", [&] { return draggedText(utf16Of(pasted)); }},
    };
    for (const Row& row : rows) {
        DocumentBox box;
        box.resize(300, 200);
        box.setExactText(U"[]");
        box.setExactSelection({1, 0});
        // The clipboard takes ownership of the data, which is why it is released here.
        QApplication::clipboard()->setMimeData(row.data().release());
        QTest::keySequence(&box, QKeySequence::Paste);
        EXPECT_SAME_TEXT(box.exactText(), U"[" + pasted + U"]", std::string(row.name) + ", paste");
        box.setExactText(U"");
        // A second, fresh data object is made for the drop, because the first one now belongs to
        // the clipboard.
        const std::unique_ptr<QMimeData> dragged = row.data();
        dragOnto(*box.viewport(), *dragged);
        EXPECT_SAME_TEXT(box.exactText(), pasted, std::string(row.name) + ", drop");
    }
    // A byte-order mark alone is a character too.
    DocumentBox box;
    QApplication::clipboard()->setMimeData(utf8Bytes(U"\uFEFF").release());
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.exactText(), U"\uFEFF");
}

// Runs edits through the window buffer as a cut-up does and shows them.
void cutUpNearTheEnds(DocumentBox& box)
{
    WindowEditBuffer buffer(box);
    // Moves the three code points that start five before the end to position 2. In the three-line
    // text below, that moves " li" out of "third line".
    buffer.setSelectionStart(buffer.length() - 5);
    buffer.setSelectionLength(3);
    const std::u32string chunk = buffer.selectedText();
    buffer.replaceSelection(U"");
    buffer.setSelectionStart(2);
    buffer.replaceSelection(chunk);
    buffer.commit();
}

TEST(DocumentBoxTest, aCutUpIsOneUndoStepAndTypingAfterItIsAnother)
{
    DocumentBox box;
    const std::u32string text = U"first line\r\nsecond line\r\nthird line";
    box.loadExactText(text);
    cutUpNearTheEnds(box);
    const std::u32string cut = box.exactText();
    ASSERT_NE(cut, text);
    QTest::keyClicks(&box, QStringLiteral("typed"));
    // The cut-up keeps the length the same, so only the five typed code points are added.
    ASSERT_EQ(box.exactText().size(), text.size() + 5);

    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.exactText(), cut) << "the typing alone is taken back";
    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.exactText(), text) << "then the whole cut-up";
    // The load left no history of its own, so nothing is left to undo.
    EXPECT_FALSE(box.document()->isUndoAvailable());
    QTest::keySequence(&box, QKeySequence::Redo);
    EXPECT_EQ(box.exactText(), cut);
}

TEST(DocumentBoxTest, aCutUpRewritesOnlyTheEndsOfALongText)
{
    DocumentBox box;
    std::u32string text;
    while (text.size() < 200'000)
        text += U"some words on a line\r\n";
    box.loadExactText(text);
    const int length = box.document()->characterCount() - 1;
    QSignalSpy changes(box.document(), &QTextDocument::contentsChange);
    cutUpNearTheEnds(box);
    // There must be exactly two content changes, each small and near an end, rather than a rewrite
    // of the whole text of 200,000 code points and more.
    ASSERT_EQ(changes.count(), 2);
    for (const QList<QVariant>& change : changes) {
        const int position = change.at(0).toInt();
        const int removed = change.at(1).toInt();
        EXPECT_TRUE(position < 100 || position > length - 100) << position;
        EXPECT_LT(removed, 100);
    }
    EXPECT_LT(box.document()->availableUndoSteps(), 10);
}

TEST(DocumentBoxTest, loadingStartsAFreshHistoryWhileSetTextCanBeUndone)
{
    DocumentBox box;
    box.loadExactText(U"opened");
    EXPECT_FALSE(box.document()->isUndoAvailable());
    box.setExactText(U"");
    box.undoStep();
    EXPECT_EQ(box.exactText(), U"opened");
}

TEST(DocumentBoxTest, aLongLineShowsAsParagraphsTheWidgetLaysOutQuickly)
{
    DocumentBox box;
    const std::u32string line(100'000, U'x');
    box.loadExactText(line);
    // The single line of 100,000 code points is split into several widget paragraphs, none longer
    // than kSoftBreakLength.
    EXPECT_GT(box.document()->blockCount(), 1);
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, kSoftBreakLength);
    // Typing at the end of one of its paragraphs adds just that character.
    QTextCursor cursor(box.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    box.setTextCursor(cursor);
    QTest::keyClicks(&box, QStringLiteral("y"));
    // The expected text puts the y after twice kSoftBreakLength x's, which is the end of paragraph
    // 1 when both of the first two paragraphs are full.
    EXPECT_EQ(box.exactText(),
        std::u32string(2 * kSoftBreakLength, U'x') + U"y"
            + std::u32string(100'000 - 2 * kSoftBreakLength, U'x'));
    // Copying across a soft break takes no character for it.
    box.setExactSelection({kSoftBreakLength - 2, 4});
    QTest::keySequence(&box, QKeySequence::Copy);
    // Two x's from before the soft break and two from after, with no character for the break
    // itself.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xxxx"));
}

} // namespace
} // namespace glossmill
