/*
 * Tests DocumentBox, a plain-text widget that keeps an exact code-point text beside the widget's
 * UTF-16 paragraphs. Every kind of line break must survive, and soft breaks split long lines.
 * Fixed cases check setting and loading, selections, typing, paste, drop, copy and cut, undo and
 * layout. BoxDriver edits a box at random through keys, input methods, the clipboard, the document
 * and a cut-up buffer, and replays each edit on PlainText. After each edit it compares the box,
 * readShown's reading of the widget and the invariant check against that model.
 */
#include "documentbox/document_box.h"

#include "documentbox/box_edit_buffer.h"
#include "documentbox/box_invariants.h"
#include "documentbox/box_text.h"
#include "documentbox/testing/document_box_probe.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "textfiles/text_codec.h"
#include "widgets/testing/drag_and_drop.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace glossmill {
namespace {

using testing::draggedText;
using testing::dragOnto;
using testing::printable;
using testing::readShown;
using testing::shownText;
using testing::ShownText;

struct ExactCase {
    const char* name;
    std::u32string text;
};

// Texts whose characters a conversion could lose or change: breaks of each kind and in awkward
// orders, characters outside the BMP, NUL, byte-order marks and separators. The last has one line
// long enough to be split by soft breaks.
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

// Both the box's own copy and the widget, read back through readShown, must give the text
// unchanged.
TEST(DocumentBoxTest, keepsEveryCharacterOfTheText)
{
    for (const ExactCase& c : kExactCases) {
        DocumentBox box;
        box.setExactText(c.text);
        EXPECT_EQ(box.exactText(), c.text) << c.name;
        EXPECT_EQ(shownText(box), c.text) << c.name;
    }
}

// The old text's CR, LF and CR LF must come back from undo with it, not only its letters.
TEST(DocumentBoxTest, undoRestoresTheTextWithItsBreaks)
{
    DocumentBox box;
    box.setExactText(U"a\rb\nc\r\nd");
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
    // QTextCursor::selectedText shows the paragraph end that stands for the LF as U+2029.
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
    // Exact 4 is between c and d, in a line that ends in LF.
    box.setExactSelection({4, 0}); // between c and d
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("x"));
    // Enter's new break is CR LF; the LF that the line already had stays.
    EXPECT_EQ(box.exactText(), U"ab\nc\r\nxd");
}

TEST(DocumentBoxTest, pastedLineBreaksBecomeCrLf)
{
    DocumentBox box;
    box.setExactText(U"[]");
    box.setExactSelection({1, 0});
    // Three kinds of break in one paste, each turned into CR LF.
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree\rfour"));
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.exactText(), U"[one\r\ntwo\r\nthree\r\nfour]");
    // The paste, all of its breaks included, is one undo step.
    box.undo();
    EXPECT_EQ(box.exactText(), U"[]");
}

// Pieces of text: every kind of break, characters outside the BMP and those
// that copying used to change, besides plain letters; or only the breaks of a
// text that stays in the box's quickest case.
using Pieces = std::span<const std::u32string_view>;
// U+FDD0 and U+2029 are breaks too; U+2028, U+FEFF and the no-break space are not, and must stay
// inside their paragraphs.
constexpr std::u32string_view kEveryKind[] = {U"a", U"b", U"c", U" ", U"\r\n", U"\r", U"\n",
    U"\u2029", U"\uFDD0", U"\uFEFF", U"👋", U"\u00A0", U"\u2028", U"é"};
constexpr std::u32string_view kCrLfOnly[] = {U"a", U"b", U" ", U"é", U"\r\n"};
constexpr std::u32string_view kLfOnly[] = {U"a", U"b", U" ", U"\n"};
// Lines whose breaks are CR LF, LF and CR mixed, and little else.
constexpr std::u32string_view kMixedBreaks[] = {U"a", U"bb", U"\r\n", U"\n", U"\r", U"👋"};

// Whole pieces are added until the length is reached, so the text can run past it by less than one
// piece.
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
    std::size_t at = 0;
    // at ends at the first unequal code point, or at the shorter length when one text starts the
    // other.
    while (at < actual.size() && at < wanted.size() && actual[at] == wanted[at])
        ++at;
    // The excerpts start up to 12 code points before the difference, so its surroundings show.
    const std::size_t from = at < 12 ? 0 : at - 12;
    return "lengths " + std::to_string(actual.size()) + " and " + std::to_string(wanted.size())
        + ", first difference at " + std::to_string(at) + ": "
        + printable(std::u32string_view(actual).substr(from, 30)) + " against "
        + printable(std::u32string_view(wanted).substr(from, 30));
}

// ASSERT returns only from the enclosing function, so the test's loop checks HasFatalFailure to
// stop the driver. The streamed message, and with it difference, is only built when the check
// fails.
#define EXPECT_SAME_TEXT(actual, wanted, trace)                                                    \
    ASSERT_TRUE((actual) == (wanted)) << (trace) << ": " << difference((actual), (wanted))

// The tests' own conversions between code points and the widget's UTF-16.
QString utf16Of(std::u32string_view text)
{
    QString out;
    // Code points above U+FFFF become surrogate pairs; everything else, lone surrogates included,
    // passes through as one unit.
    for (char32_t c : text) {
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::u32string codePointsOf(const QString& text)
{
    const QList<uint> units = text.toUcs4();
    return {units.begin(), units.end()};
}

// Text typed or pasted in as the box takes it: each line break (CR LF, a lone CR
// or LF, U+2029, U+FDD0, U+FDD1) becomes CR LF.
std::u32string withWindowsBreaks(std::u32string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) {
            // A CR directly before an LF is one break, so i skips the LF: "a\r\nb", "a\rb" and
            // "a\nb" all give "a\r\nb".
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            out += U"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Clipboard data as another program offers it: the UTF-8 bytes alone.
std::unique_ptr<QMimeData> utf8Bytes(std::u32string_view text)
{
    // Only the charset-labelled type is set, with no text/plain, so the box has to decode the
    // bytes itself; the caller passes ownership on with release().
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain;charset=utf-8"), utf16Of(text).toUtf8());
    return data;
}

// Picks an item of the box's context menu, as a right click and a click on it do.
void chooseFromContextMenu(DocumentBox& box, const char* item)
{
    // The menu is opened at the caret through the viewport, as a right click does; its items are
    // then found by object name.
    const QPoint at = box.cursorRect().center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
    QApplication::sendEvent(box.viewport(), &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    // Closed before the action runs, so no popup is still open while the edit happens.
    menu->close();
    action->trigger();
}

// What a plain string holds after the same edits, with an undo history of whole
// texts: the model the box is held against.
class PlainText {
public:
    // The current state is m_states[m_at]; states after it are redo states.
    const std::u32string& text() const { return m_states[m_at]; }
    // Loading starts a fresh history.
    void load(std::u32string text)
    {
        // Loading drops every undo and redo state.
        m_states = {std::move(text)};
        m_at = 0;
    }
    // One step of the history: [from, to) replaced by inserted.
    void replace(std::int32_t from, std::int32_t to, std::u32string_view inserted)
    {
        std::u32string next = text();
        next.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), inserted);
        // A new step drops the redo states beyond the current one, as a widget history does.
        m_states.resize(m_at + 1);
        m_states.push_back(std::move(next));
        ++m_at;
    }
    // Undo at the first state and redo at the last do nothing, so asking for more steps than exist
    // leaves the model where it is.
    void undo() { m_at -= m_at > 0 ? 1 : 0; }
    void redo() { m_at += m_at + 1 < m_states.size() ? 1 : 0; }

private:
    // Starts as one empty state, the same as an empty box with no history.
    std::vector<std::u32string> m_states {std::u32string()};
    std::size_t m_at = 0;
};

// Edits a document box at random the ways a user, the program and a cut-up do,
// and applies each edit to a plain string by its own simple rules too. After
// each, the box's exact text and what the widget shows must both be that
// string, and the box's positions those the widget shows.
class BoxDriver {
public:
    BoxDriver(unsigned seed, Pieces pieces)
        : m_rng(seed)
        , m_pieces(pieces)
    {
        m_box.resize(300, 200);
        // Loaded rather than set, so the box's history starts empty like the model's.
        const std::u32string text = randomText(60);
        m_box.loadExactText(text);
        m_model.load(text);
    }

    void step(int number)
    {
        // Thirteen outcomes: undo or redo and cut-ups each have two, and 11 and 12 both fall to a
        // direct document edit.
        const unsigned action = pick(13);
        m_trace = "step " + std::to_string(number) + ", action " + std::to_string(action);
        // Each action is one step of the history: the widget would join typing to
        // typing just before it.
        m_box.document()->setModified(false);
        // The widget as it stands before the action. The key rules and expectReplaced map widget
        // positions through it, because after the action the same widget positions hold other
        // characters.
        m_before = readShown(m_box);
        switch (action) {
        case 0:
            type();
            break;
        case 1:
            commitFromInputMethod();
            break;
        case 2:
            removeByKey();
            break;
        case 3:
            selectAtRandom();
            replaceSelectionAs(U"\r\n", [this] { QTest::keyClick(&m_box, Qt::Key_Return); });
            break;
        case 4:
            paste();
            break;
        case 5:
            cut();
            break;
        case 6:
        case 7:
            undoOrRedo();
            break;
        case 8:
        case 9:
            cutUp();
            break;
        case 10:
            replaceOrLoad();
            break;
        default:
            editDocumentDirectly();
            break;
        }
        check();
    }

private:
    unsigned pick(unsigned below) { return static_cast<unsigned>(m_rng() % below); }
    std::u32string randomText(std::size_t length) { return testText(m_rng, length, m_pieces); }
    // characterCount includes the paragraph separator that ends every QTextDocument, hence the
    // minus one.
    int boxLength() const { return m_box.document()->characterCount() - 1; }
    QChar unitAt(int position) const { return m_box.document()->characterAt(position); }

    // Anywhere, often a line's start; never inside a surrogate pair.
    int randomPosition()
    {
        // From 0 to the end, both included. One time in three it moves back to its paragraph's
        // start, where breaks and soft breaks meet the edit.
        int position = static_cast<int>(m_rng() % static_cast<unsigned>(boxLength() + 1));
        if (m_rng() % 3 == 0)
            position = m_box.document()->findBlock(position).position();
        // A low surrogate is the second half of a pair, so stepping back by one lands on the
        // pair's start.
        if (position > 0 && unitAt(position).isLowSurrogate())
            --position;
        return position;
    }

    void selectAtRandom()
    {
        QTextCursor cursor(m_box.document());
        cursor.setPosition(randomPosition());
        // One time in three a selection, which may run backwards when the anchor lies after the
        // new position.
        if (m_rng() % 3 == 0)
            cursor.setPosition(randomPosition(), QTextCursor::KeepAnchor);
        m_box.setTextCursor(cursor);
    }

    // The model takes the widget's [from, to), as the widget showed it before the
    // action, and puts inserted in its place; an edit of nothing is no step.
    void expectReplaced(int from, int to, std::u32string_view inserted)
    {
        if (from == to && inserted.empty())
            return;
        // Both ends go through the reading taken before the action. A range that ends at a CR LF
        // paragraph end therefore covers both characters of the pair.
        m_model.replace(m_before.exactAt[static_cast<std::size_t>(from)],
            m_before.exactAt[static_cast<std::size_t>(to)], inserted);
    }

    template<typename Edit> void replaceSelectionAs(std::u32string_view inserted, Edit edit)
    {
        // Read before edit() runs, since the edit moves the cursor.
        const int from = m_box.textCursor().selectionStart();
        const int to = m_box.textCursor().selectionEnd();
        edit();
        expectReplaced(from, to, inserted);
    }

    void type()
    {
        selectAtRandom();
        const char32_t keys[] = {U'x', U'y', U' '};
        const char32_t key = keys[pick(3)];
        replaceSelectionAs(std::u32string(1, key),
            [&] { QTest::keyClicks(&m_box, QString(QChar(static_cast<char16_t>(key)))); });
    }

    // As an input method commits it: the whole text at once.
    void commitFromInputMethod()
    {
        selectAtRandom();
        // The breaks must come into the box as CR LF; the emoji and é differ in UTF-16 length from
        // their code-point count.
        const std::u32string_view committed[] = {U"👋", U"é", U"\u00A0", U"a\nb", U"c\r\nd"};
        const std::u32string_view text = committed[pick(5)];
        replaceSelectionAs(withWindowsBreaks(text), [&] {
            QInputMethodEvent typed;
            typed.setCommitString(utf16Of(text));
            QApplication::sendEvent(&m_box, &typed);
        });
    }

    // Backspace or Delete: the selection, or else the character or line break
    // before or after the caret. A soft break, a paragraph end where the exact
    // position does not move, stands for no character: the key takes the
    // character beyond it, unless there is none in that paragraph.
    void removeByKey()
    {
        selectAtRandom();
        const bool backspace = m_rng() % 2;
        const QTextCursor cursor = m_box.textCursor();
        int from = cursor.selectionStart();
        int to = cursor.selectionEnd();
        auto unitsBefore = [this](int position) {
            // Two units when a whole pair ends at position, so one Backspace takes a whole emoji;
            // position > 1 keeps position - 2 inside the text.
            return position > 1 && unitAt(position - 1).isLowSurrogate()
                    && unitAt(position - 2).isHighSurrogate()
                ? 2
                : 1;
        };
        auto unitsAt = [this](int position) {
            // Two units when a whole pair starts at position.
            return unitAt(position).isHighSurrogate() && unitAt(position + 1).isLowSurrogate() ? 2
                                                                                               : 1;
        };
        auto softBreakAfter = [this](int position) {
            const QTextBlock block = m_box.document()->findBlock(position);
            // True at a paragraph's last place when another paragraph follows and the earlier
            // reading gives the same exact position on both sides of the paragraph end. Only a
            // soft break does that; a real break adds one or two code points.
            return position == block.position() + block.length() - 1 && block.next().isValid()
                && m_before.exactAt[std::size_t(position)]
                == m_before.exactAt[std::size_t(position) + 1];
        };
        // Backspace with no selection. Just after a soft break it takes the character before the
        // break, when the paragraph before is not empty. Otherwise it takes the unit or pair
        // before the caret, or a real break.
        if (from == to && backspace && from > 0) {
            const QTextBlock before = m_box.document()->findBlock(from - 1);
            if (softBreakAfter(from - 1) && from - 1 > before.position()) {
                to = from - 1;
                from = to - unitsBefore(to);
            } else {
                from -= unitsBefore(from);
            }
        } else if (from == to && !backspace && to < boxLength()) {
            // Delete with no selection. Just before a soft break it takes the first character of
            // the next paragraph, when that paragraph holds one; block length counts its
            // separator, hence > 1.
            if (softBreakAfter(to) && m_box.document()->findBlock(to + 1).length() > 1) {
                from = to + 1;
                to = from + unitsAt(from);
            } else {
                to += unitsAt(to);
            }
        }
        QTest::keyClick(&m_box, backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        // Removing the widget's paragraph end of a CR LF removes two exact code points, as exactAt
        // maps it.
        expectReplaced(from, to, U"");
    }

    // Text from this program or from another one, which offers UTF-8 bytes.
    void paste()
    {
        selectAtRandom();
        // A length below 8, which may be 0 and give an empty clipboard text.
        const std::u32string text = randomText(m_rng() % 8);
        // Half the time as this program's text, half as another program's UTF-8 bytes.
        if (m_rng() % 2)
            QApplication::clipboard()->setText(utf16Of(text));
        else
            QApplication::clipboard()->setMimeData(utf8Bytes(text).release());
        replaceSelectionAs(
            withWindowsBreaks(text), [this] { QTest::keySequence(&m_box, QKeySequence::Paste); });
    }

    void cut()
    {
        selectAtRandom();
        const QTextCursor selection = m_box.textCursor();
        // Cut does nothing without a selection, so neither the model nor the clipboard check takes
        // part.
        if (!selection.hasSelection())
            return;
        // Taken from the model by exact positions, so the clipboard must hold the exact
        // characters, both halves of a CR LF included, not what the widget shows.
        const std::u32string& text = m_model.text();
        const auto from = static_cast<std::size_t>(
            m_before.exactAt[static_cast<std::size_t>(selection.selectionStart())]);
        const auto to = static_cast<std::size_t>(
            m_before.exactAt[static_cast<std::size_t>(selection.selectionEnd())]);
        const std::u32string cutText = text.substr(from, to - from);
        replaceSelectionAs(U"", [this] {
            if (m_rng() % 2)
                QTest::keySequence(&m_box, QKeySequence::Cut);
            else
                chooseFromContextMenu(m_box, "edit-cut");
        });
        EXPECT_SAME_TEXT(
            codePointsOf(QApplication::clipboard()->text()), cutText, m_trace + ", the clipboard");
    }

    void undoOrRedo()
    {
        const bool undo = m_rng() % 2;
        // Three ways to the same history: the box's own methods, Ctrl+Z with Ctrl+Shift+Z, and
        // Ctrl+Z with Ctrl+Y.
        switch (pick(3)) {
        case 0:
            undo ? m_box.undoStep() : m_box.redoStep();
            break;
        case 1:
            QTest::keyClick(&m_box, Qt::Key_Z,
                undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            break;
        default:
            QTest::keyClick(&m_box, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            break;
        }
        // The model moves the same way; at either end of its history it stays put.
        undo ? m_model.undo() : m_model.redo();
    }

    void replaceOrLoad()
    {
        if (m_rng() % 2) {
            const std::u32string text = randomText(m_rng() % 80);
            m_box.setExactText(text);
            // Setting an empty text on an empty one is recorded as no step; any other set is one
            // step, even when it leaves the text as it was.
            if (!text.empty() || !m_model.text().empty())
                m_model.replace(0, static_cast<std::int32_t>(m_model.text().size()), text);
        } else {
            // At least 9 000 code points in one line, enough for soft breaks; loading clears both
            // histories.
            const std::u32string text
                = randomText(20) + std::u32string(9'000 + m_rng() % 9'000, U'x');
            m_box.loadExactText(text);
            m_model.load(text);
        }
    }

    // Edits through the widget's document, as other parts of Qt may: a removal,
    // often from a paragraph's first position, and an insertion.
    void editDocumentDirectly()
    {
        QTextCursor cursor(m_box.document());
        const int at = randomPosition();
        cursor.setPosition(at);
        if (m_rng() % 2) {
            // Up to five units, cut at the end; a low surrogate at the end moves the end past it,
            // so no pair is split.
            int end = std::min(at + static_cast<int>(m_rng() % 6), boxLength());
            if (end < boxLength() && unitAt(end).isLowSurrogate())
                ++end;
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            expectReplaced(at, end, U"");
        } else {
            cursor.insertText(QStringLiteral("pq"));
            expectReplaced(at, at, U"pq");
        }
    }

    // Random edits near the ends and anywhere, through the window's buffer,
    // through a buffer in memory and on the plain string side by side; then one
    // undo and one redo.
    void cutUp()
    {
        // Three copies take the same edits: the box's buffer, a MemoryEditBuffer as a reference,
        // and the plain string.
        const std::u32string before = m_box.exactText();
        MemoryEditBuffer memory(before);
        std::u32string plain = m_model.text();
        bool changed = false;
        const ExactSelection selection = m_box.exactSelection();
        memory.setSelectionStart(selection.start);
        memory.setSelectionLength(selection.length);
        {
            BoxEditBuffer buffer(m_box);
            // The window buffer must start from the box's exact selection, as the reference buffer
            // does.
            ASSERT_EQ(buffer.selectionStart(), memory.selectionStart()) << m_trace;
            for (unsigned edits = 1 + pick(12); edits > 0; --edits) {
                const std::int32_t length = memory.length();
                // Within six code points of the start or, mirrored, of the end most of the time;
                // one edit in five anywhere.
                auto at = static_cast<std::int32_t>(m_rng() % 7) % (length + 1);
                if (m_rng() % 2)
                    at = length - at;
                if (m_rng() % 5 == 0)
                    at = static_cast<std::int32_t>(m_rng() % static_cast<unsigned>(length + 1));
                // count can run past the end. The plain string caps it with removed, and the two
                // buffers must agree with each other on the result.
                const auto count = static_cast<std::int32_t>(m_rng() % 4);
                const std::u32string inserted = randomText(m_rng() % 3);
                for (EditBuffer* b :
                    {static_cast<EditBuffer*>(&buffer), static_cast<EditBuffer*>(&memory)}) {
                    b->setSelectionStart(at);
                    b->setSelectionLength(count);
                    b->replaceSelection(inserted);
                }
                const auto removed = std::min<std::size_t>(
                    static_cast<std::size_t>(count), plain.size() - static_cast<std::size_t>(at));
                plain.replace(static_cast<std::size_t>(at), removed, inserted);
                // The model records a step only when an edit did something, and the box must
                // agree, since later undos go through both.
                changed = changed || removed > 0 || !inserted.empty();
            }
            // One time in ten, setText replaces everything in all three copies.
            if (m_rng() % 10 == 0) {
                buffer.setText(U"Please add more text");
                memory.setText(U"Please add more text");
                plain = U"Please add more text";
                changed = true;
            }
            EXPECT_SAME_TEXT(buffer.text(), memory.text(), m_trace);
            // Committed inside the scope, so the buffer's destructor keeps the edits rather than
            // taking them back.
            buffer.commit();
        }
        if (changed)
            m_model.replace(0, static_cast<std::int32_t>(m_model.text().size()), plain);
        const std::u32string after = m_model.text();
        EXPECT_SAME_TEXT(memory.text(), after, m_trace);
        EXPECT_SAME_TEXT(m_box.exactText(), after, m_trace);
        EXPECT_SAME_TEXT(shownText(m_box), after, m_trace);
        const std::int32_t caret = m_box.exactSelection().start;
        const std::int32_t wanted = memory.selectionStart();
        // A caret between the CR and the LF of one break shows before the break.
        EXPECT_TRUE(caret == wanted
            || (caret == wanted - 1 && after[static_cast<std::size_t>(caret)] == U'\r'))
            << m_trace << ": caret " << caret << ", wanted " << wanted;
        // Nothing changed means no step to take back.
        if (!changed)
            return;
        // One undo must take back every edit of the cut-up at once; the redo puts the box and the
        // model back in step.
        m_box.undoStep();
        m_model.undo();
        EXPECT_SAME_TEXT(m_box.exactText(), before, m_trace + ", one undo takes the cut-up back");
        EXPECT_SAME_TEXT(shownText(m_box), before, m_trace + ", one undo takes the cut-up back");
        m_box.redoStep();
        m_model.redo();
    }

    void check()
    {
        // Invariants come first: a box whose records have parted would make each later comparison
        // misleading.
        ASSERT_EQ(BoxInvariants::broken(m_box), "") << m_trace;
        const ShownText shown = readShown(m_box);
        EXPECT_SAME_TEXT(m_box.exactText(), m_model.text(), m_trace + ", the box's exact text");
        EXPECT_SAME_TEXT(shown.text, m_model.text(), m_trace + ", what the widget shows");
        // Every position of a short text, a few of a long one.
        const bool every = boxLength() < 400;
        for (int probe = 0; probe <= (every ? boxLength() : 8); ++probe) {
            // The long-text probes pick random widget positions.
            int box = every ? probe : randomPosition();
            // Widget positions inside a surrogate pair have no exact position of their own.
            if (box > 0 && unitAt(box).isLowSurrogate())
                continue;
            QTextCursor cursor(m_box.document());
            cursor.setPosition(box);
            m_box.setTextCursor(cursor);
            // Each widget position set through a QTextCursor must read back as the exact position
            // that readShown gives for it.
            ASSERT_EQ(m_box.exactSelection().start, shown.exactAt[static_cast<std::size_t>(box)])
                << m_trace << ": widget position " << box;
        }
        for (std::size_t probe = 0; probe <= (every ? shown.text.size() : 8); ++probe) {
            const auto exact
                = static_cast<std::int32_t>(every ? probe : m_rng() % (shown.text.size() + 1));
            // The other way round: each exact position set on the box must land on a widget
            // position that maps back to it.
            m_box.setExactSelection({exact, 0});
            const std::int32_t back
                = shown.exactAt[static_cast<std::size_t>(m_box.textCursor().position())];
            // An exact position between a CR and its LF has no widget position of its own, so it
            // may come back one earlier, at the pair's start.
            ASSERT_TRUE(back == exact
                || (back == exact - 1 && shown.text[static_cast<std::size_t>(back)] == U'\r'
                    && shown.text[static_cast<std::size_t>(exact)] == U'\n'))
                << m_trace << ": exact position " << exact << " came back as " << back;
        }
    }

    DocumentBox m_box;
    std::mt19937 m_rng;
    Pieces m_pieces;
    PlainText m_model;
    // The widget as read at the start of the current step.
    ShownText m_before;
    std::string m_trace;
};

TEST(DocumentBoxTest, everyKindOfEditLeavesWhatAPlainStringWouldHold)
{
    struct Row {
        const char* name;
        Pieces pieces;
        unsigned seeds;
    };
    // Mixed pools exercise every break; the single-kind pools exercise texts whose breaks are all
    // one kind.
    const Row rows[]
        = {{"every kind of character", kEveryKind, 8}, {"mixed line breaks", kMixedBreaks, 4},
            {"only CR LF breaks", kCrLfOnly, 4}, {"only LF breaks", kLfOnly, 4}};
    for (const Row& row : rows) {
        for (unsigned seed = 1; seed <= row.seeds; ++seed) {
            BoxDriver driver(seed, row.pieces);
            // Stops at the first fatal failure so the seed and step are reported, not a cascade of
            // later failures.
            for (int step = 0; step < 150 && !HasFatalFailure(); ++step)
                driver.step(step);
            ASSERT_FALSE(HasFatalFailure()) << row.name << ", seed " << seed;
        }
    }
}

TEST(DocumentBoxTest, copyAndCutTakeTheSelectionsOwnCharacters)
{
    // Worked through: 0 is U+FEFF, 2 to 4 are o, the no-break space and b, 14 is the lone CR, 20
    // and 21 the CR LF, 22 the emoji.
    const std::u32string text = U"\uFEFFno\u00A0break\u2028line\rcr\nlf\r\n👋\u2029end";
    struct Row {
        const char* name;
        ExactSelection selection;
    };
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
        // Copy leaves the selection in place, so Cut acts on the same range and must put the same
        // text on the clipboard.
        QTest::keySequence(&box, QKeySequence::Copy);
        EXPECT_EQ(fromQString(QApplication::clipboard()->text()), wanted) << row.name;
        QTest::keySequence(&box, QKeySequence::Cut);
        EXPECT_EQ(fromQString(QApplication::clipboard()->text()), wanted) << row.name;
        // The cut removes exactly the selected code points and no neighbouring break.
        EXPECT_EQ(box.exactText(),
            std::u32string(text).erase(
                static_cast<std::size_t>(row.selection.start), wanted.size()))
            << row.name;
    }
}

// Holds the box against a plain QPlainTextEdit with the same text, font and size. The paragraphs
// must match one for one, so the text uses only LF breaks and no line long enough for a soft
// break.
TEST(DocumentBoxTest, laysOutItsParagraphsAsTheWidgetDoes)
{
    std::u32string text = U"short\n\nempty line above\n";
    for (int i = 0; i < 30; ++i)
        text += U"words that wrap and wrap again in a narrow box 👋\tand a tab ";
    text += U"\n" + std::u32string(700, U'x') + U"\nlast";
    DocumentBox box;
    // Given its text through Qt's own conversion, unlike the box.
    QPlainTextEdit plain;
    plain.setPlainText(toQString(text));
    for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
        edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        edit->resize(240, 200);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    }
    box.setExactText(text);
    // Lets queued layout work run before any rectangle is read.
    QCoreApplication::processEvents();
    QTextBlock mine = box.document()->begin();
    QTextBlock theirs = plain.document()->begin();
    for (; mine.isValid() && theirs.isValid(); mine = mine.next(), theirs = theirs.next()) {
        const QRectF myRect = box.document()->documentLayout()->blockBoundingRect(mine);
        const QRectF theirRect = plain.document()->documentLayout()->blockBoundingRect(theirs);
        EXPECT_EQ(myRect, theirRect) << "paragraph " << mine.blockNumber();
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
    // Both walks must end together; a loop that stopped early on one side leaves a paragraph
    // unmatched.
    EXPECT_FALSE(mine.isValid() || theirs.isValid()) << "as many paragraphs";
    EXPECT_EQ(box.document()->lineCount(), plain.document()->lineCount());
    // The same lines give the same scroll range.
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
    // A full enter, move and drop, at the first position of the text.
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
    // The dropped LF becomes CR LF; the old text's lone CR stays.
    EXPECT_EQ(box.exactText(), U"dropped\r\ninfirst\rsecond");
    EXPECT_EQ(shownText(box), box.exactText());
    // The whole drop is one undo step.
    box.undoStep();
    EXPECT_EQ(box.exactText(), U"first\rsecond");
    EXPECT_EQ(shownText(box), box.exactText());
}

TEST(DocumentBoxTest, pastingOverARangeFromALinesStartKeepsTheBreakInFront)
{
    DocumentBox box;
    box.setExactText(U"a\rbb\ncc\r\ndd");
    // Exact 2 is just after the lone CR, so the selection covers two whole lines and their breaks.
    box.setExactSelection({2, 7}); // "bb\ncc\r\n": from the start of a line across two breaks
    QApplication::clipboard()->setText(QStringLiteral("X"));
    QTest::keySequence(&box, QKeySequence::Paste);
    // The CR in front of the selection stays; only the selected breaks go.
    EXPECT_EQ(box.exactText(), U"a\rXdd");
    EXPECT_EQ(shownText(box), U"a\rXdd");
}

// A shown box, for the keys that move by lines.
class ShownBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.resize(400, 200);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // Loads text and selects with keys from its start.
    void loadAndSelect(const std::u32string& text, const QList<QKeySequence>& keys)
    {
        // Loading clears the history, so each pass's single Ctrl+Z takes back only its own edit.
        box.loadExactText(text);
        QTest::keySequence(&box, QKeySequence::MoveToStartOfDocument);
        for (const QKeySequence& key : keys)
            QTest::keySequence(&box, key);
    }

    DocumentBox box;
};

TEST_F(ShownBoxTest, anEditOverASelectionFromALineStartKeepsTheBreakBeforeIt)
{
    struct Text {
        const char* name;
        std::u32string text;
        QList<QKeySequence> select;
        std::u32string before; // what stays in front of the selection
        std::u32string selected;
        std::u32string after;
    };
    const QKeySequence down(Qt::Key_Down);
    const QKeySequence home(Qt::Key_Home);
    const QKeySequence selectDown(Qt::ShiftModifier | Qt::Key_Down);
    // Each selection starts at a line's start right after a break, and that break must stay,
    // whatever kinds the selection holds.
    const Text texts[] = {
        {"LF, then a line ending in CR LF", U"first line\nsecond line\r\nthird line",
            {down, home, selectDown}, U"first line\n", U"second line\r\n", U"third line"},
        {"CR LF, then a line ending in LF", U"first line\r\nsecond line\nthird line",
            {down, home, selectDown}, U"first line\r\n", U"second line\n", U"third line"},
        {"an empty line after CR LF, to the end", U"head\r\n\raa",
            {down, QKeySequence::SelectEndOfDocument}, U"head\r\n", U"\raa", U""},
        {"two lines from a lone CR", U"a\rb\nc\r\nd", {down, selectDown, selectDown}, U"a\r",
            U"b\nc\r\n", U"d"},
    };
    struct Way {
        const char* name;
        std::function<void(DocumentBox&)> edit;
        std::u32string inserted;
        bool copies;
    };
    // Only the two cut ways put the selection on the clipboard.
    const Way ways[] = {
        {"Delete", [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Delete); }, U"", false},
        {"Backspace", [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Backspace); }, U"", false},
        {"Ctrl+X", [](DocumentBox& b) { QTest::keySequence(&b, QKeySequence::Cut); }, U"", true},
        {"Cut in the context menu", [](DocumentBox& b) { chooseFromContextMenu(b, "edit-cut"); },
            U"", true},
        {"Delete in the context menu",
            [](DocumentBox& b) { chooseFromContextMenu(b, "edit-delete"); }, U"", false},
        {"typing", [](DocumentBox& b) { QTest::keyClicks(&b, QStringLiteral("Z")); }, U"Z", false},
        {"input method",
            [](DocumentBox& b) {
                QInputMethodEvent typed;
                typed.setCommitString(QStringLiteral("Z\u00E9"));
                QApplication::sendEvent(&b, &typed);
            },
            U"Zé", false},
        {"paste",
            [](DocumentBox& b) {
                QApplication::clipboard()->setText(QStringLiteral("Z"));
                QTest::keySequence(&b, QKeySequence::Paste);
            },
            U"Z", false},
    };
    for (const Text& t : texts) {
        for (const Way& way : ways) {
            const std::string name = std::string(t.name) + ", " + way.name;
            loadAndSelect(t.text, t.select);
            ASSERT_EQ(box.exactSelectedText(), t.selected) << name;
            // Cleared first, so a way that copies is seen putting the selection there itself.
            QApplication::clipboard()->clear();
            way.edit(box);
            const std::u32string edited = t.before + way.inserted + t.after;
            EXPECT_SAME_TEXT(box.exactText(), edited, name);
            EXPECT_SAME_TEXT(shownText(box), edited, name);
            if (way.copies) {
                EXPECT_SAME_TEXT(codePointsOf(QApplication::clipboard()->text()), t.selected, name);
            }
            // Ctrl+Z must take back the edit and Ctrl+Shift+Z redo it; then undoStep and Ctrl+Y do
            // the same again.
            QTest::keySequence(&box, QKeySequence(Qt::ControlModifier | Qt::Key_Z));
            EXPECT_SAME_TEXT(shownText(box), t.text, name + ", one Ctrl+Z");
            EXPECT_SAME_TEXT(box.exactText(), t.text, name + ", one Ctrl+Z");
            QTest::keySequence(
                &box, QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
            EXPECT_SAME_TEXT(shownText(box), edited, name + ", Ctrl+Shift+Z");
            box.undoStep();
            QTest::keySequence(&box, QKeySequence(Qt::ControlModifier | Qt::Key_Y));
            EXPECT_SAME_TEXT(shownText(box), edited, name + ", Ctrl+Y");
            EXPECT_SAME_TEXT(box.exactText(), edited, name + ", Ctrl+Y");
        }
    }
}

TEST_F(ShownBoxTest, backspaceAndDeleteOfTheBreakAfterAnEmptyLineTakeThatBreak)
{
    struct Row {
        const char* name;
        std::u32string text;
        QList<QKeySequence> place;
        Qt::Key key;
        std::u32string edited;
    };
    const QKeySequence down(Qt::Key_Down);
    // Delete at an empty line's start takes that line's own break: the CR LF of "x\n\r\ny" goes,
    // giving "x\ny". Backspace takes the break before the caret: in "\n\r\ny", after one Down, the
    // first LF goes.
    const Row rows[] = {
        {"Delete at an empty line's start", U"x\n\r\ny", {down}, Qt::Key_Delete, U"x\ny"},
        {"Backspace after an empty line", U"x\n\r\ny", {down, down}, Qt::Key_Backspace, U"x\ny"},
        {"Delete at an empty line's start, CR then LF", U"x\r\r\ny", {down}, Qt::Key_Delete,
            U"x\ry"},
        {"Backspace after an empty first line", U"\n\r\ny", {down}, Qt::Key_Backspace, U"\r\ny"},
    };
    for (const Row& row : rows) {
        // The caret is placed with Down from the text's start.
        loadAndSelect(row.text, row.place);
        QTest::keyClick(&box, row.key);
        EXPECT_SAME_TEXT(box.exactText(), row.edited, row.name);
        EXPECT_SAME_TEXT(shownText(box), row.edited, row.name);
        box.undoStep();
        EXPECT_SAME_TEXT(shownText(box), row.text, std::string(row.name) + ", undone");
        EXPECT_SAME_TEXT(box.exactText(), row.text, std::string(row.name) + ", undone");
    }
}

// The box's own edits, taken back, leave the caret where it stood before them, as
// typing does; the view does not jump to the start of the text.
TEST(DocumentBoxTest, undoPutsTheCaretBackWhereTheEditWasMade)
{
    struct Row {
        const char* name;
        ExactSelection caret;
        std::function<void(DocumentBox&)> edit;
    };
    // Exact 10 is the start of the second line, so Backspace there removes the CR LF before it; 14
    // lies inside that line.
    const Row rows[] = {
        {"paste", {14, 0},
            [](DocumentBox& b) {
                QApplication::clipboard()->setText(QStringLiteral("pasted\nlines"));
                QTest::keySequence(&b, QKeySequence::Paste);
            }},
        {"Enter", {14, 0}, [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Backspace at a line's start", {10, 0},
            [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Backspace); }},
        {"typing", {14, 0}, [](DocumentBox& b) { QTest::keyClicks(&b, QStringLiteral("abc")); }},
    };
    // One box for all rows; each row reloads it, which clears its history.
    DocumentBox box;
    for (const Row& row : rows) {
        // The same text each row, so the carets refer to the same characters.
        box.loadExactText(U"line one\r\nline two\r\nline three");
        box.setExactSelection(row.caret);
        row.edit(box);
        box.undoStep();
        EXPECT_EQ(box.exactSelection(), row.caret)
            << row.name << ": the caret at " << box.exactSelection().start;
    }
}

// Every selection of a few short texts with mixed breaks, cut and taken back:
// the text and the clipboard together must be the original, cut where it was
// selected.
TEST(DocumentBoxTest, everyCutOfAMixedBreakTextLeavesTheRestAndCopiesTheCut)
{
    // Short texts with every pairing of CR, LF and CR LF, empty lines and emoji, small enough to
    // try every selection.
    const std::u32string texts[] = {U"a\nb\r\nc", U"a\r\nb\nc", U"head\r\n\raa", U"\n\r\n\r\n\r",
        U"x\r\r\ny\n\nz", U"👋\r\n\n👋\r", U"\r\n\r\n\nq\r"};
    DocumentBox box;
    int cuts = 0;
    int wrong = 0;
    for (const std::u32string& text : texts) {
        box.loadExactText(text);
        const ShownText shown = readShown(box);
        const int length = box.document()->characterCount() - 1;
        for (int from = 0; from < length; ++from) {
            for (int to = from + 1; to <= length; ++to) {
                // Widget ends inside a surrogate pair are skipped; they have no exact position.
                if (box.document()->characterAt(from).isLowSurrogate()
                    || box.document()->characterAt(to).isLowSurrogate())
                    continue;
                // Both ends go through readShown, so a selection ending at a CR LF paragraph end
                // cuts both characters.
                const auto exactFrom = static_cast<std::size_t>(shown.exactAt[std::size_t(from)]);
                const auto exactTo = static_cast<std::size_t>(shown.exactAt[std::size_t(to)]);
                const std::u32string cut = text.substr(exactFrom, exactTo - exactFrom);
                const std::u32string rest = std::u32string(text).erase(exactFrom, cut.size());
                QTextCursor selection(box.document());
                selection.setPosition(from);
                selection.setPosition(to, QTextCursor::KeepAnchor);
                box.setTextCursor(selection);
                QTest::keySequence(&box, QKeySequence::Cut);
                const std::u32string left = box.exactText();
                // The rest must show in the widget as well as in the exact text, and the clipboard
                // must hold the exact cut.
                const bool right = left == rest && shownText(box) == rest
                    && codePointsOf(QApplication::clipboard()->text()) == cut;
                // One undo must bring back the text and the widget together.
                box.undoStep();
                const bool restored = box.exactText() == text && shownText(box) == text;
                ++cuts;
                if (!right || !restored) {
                    ++wrong;
                    ADD_FAILURE() << "cutting " << printable(cut) << " out of " << printable(text)
                                  << " left " << printable(left) << " and "
                                  << (restored ? "undo restored it" : "undo did not restore it");
                }
                // Reloaded, so each selection starts from the same text with no history.
                box.loadExactText(text);
            }
        }
    }
    // Failures are added up and reported per cut, so one run shows them all.
    EXPECT_EQ(wrong, 0) << "of " << cuts << " cuts";
}

TEST(DocumentBoxTest, aPasteOrDropFromAnotherProgramKeepsEveryCharacter)
{
    // A U+FEFF at the very start of the bytes, where a decoder may take it for a byte-order mark,
    // must arrive as a character. So must the later U+FEFF and the CR LF.
    const std::u32string pasted = U"\uFEFFX\uFEFFPASTED\r\n";
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> data;
    };
    // Other programs' UTF-8 under either type or both, and this program's own text.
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
        // A paste between the brackets, to show nothing is added on either side.
        box.setExactText(U"[]");
        box.setExactSelection({1, 0});
        QApplication::clipboard()->setMimeData(row.data().release());
        QTest::keySequence(&box, QKeySequence::Paste);
        EXPECT_SAME_TEXT(box.exactText(), U"[" + pasted + U"]", std::string(row.name) + ", paste");
        // Emptied, so the drop lands in an empty box and must give exactly the pasted text.
        box.setExactText(U"");
        // Fresh data for the drop, since the clipboard owns the first copy.
        const std::unique_ptr<QMimeData> dragged = row.data();
        dragOnto(*box.viewport(), *dragged);
        EXPECT_SAME_TEXT(box.exactText(), pasted, std::string(row.name) + ", drop");
    }
    // A byte-order mark alone is a character too.
    DocumentBox box;
    // A byte-order mark alone is the case where nothing else follows it in the bytes.
    QApplication::clipboard()->setMimeData(utf8Bytes(U"\uFEFF").release());
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.exactText(), U"\uFEFF");
}

// A long paste is decoded a piece at a time; a CR at the end of one piece and
// an LF at the start of the next are still one line break.
TEST(DocumentBoxTest, aPasteKeepsItsLineBreaksWhereverItsDecodedPiecesEnd)
{
    const std::size_t end = kDecodedPiece - 1; // the last character of the first piece
    const struct {
        const char* name;
        std::u32string tail; // what follows the piece's end
    } rows[] = {
        {"CR LF across the pieces", U"\r\nnext"},
        {"lone CR at the piece's end", U"\rnext"},
        {"LF at the next piece's start", U"x\nnext"},
    };
    for (const auto& row : rows) {
        // The 'a's fill the first piece but for its last place, so the tail's first character ends
        // the piece. That is the CR in the first two rows and the x in the third, whose LF then
        // opens the next piece.
        const std::u32string pasted = std::u32string(end, U'a') + row.tail;
        DocumentBox box;
        QApplication::clipboard()->setMimeData(utf8Bytes(pasted).release());
        QTest::keySequence(&box, QKeySequence::Paste);
        // A CR LF split across the pieces must stay one CR LF, not become two breaks.
        EXPECT_SAME_TEXT(box.exactText(), withWindowsBreaks(pasted), row.name);
        EXPECT_EQ(shownText(box), box.exactText()) << row.name;
    }
}

// A text read elsewhere comes into the box with its blocks; a block that ends
// in the CR of a CR LF shows the pair as one break, as loading the string does.
TEST(DocumentBoxTest, aTextLoadedFromABufferShowsAsTheSameTextLoadedAsAString)
{
    const std::u32string first = std::u32string(1023, U'x') + U"\r"; // fills a block
    const std::u32string text = first + U"\nsecond\rthird\U0001F98A\n";
    // Three appends, so the text is held in more than one block.
    MemoryEditBuffer buffer;
    buffer.append(first);
    buffer.append(U"\nsecond\rthird");
    buffer.append(U"\U0001F98A\n");
    ASSERT_EQ(buffer.pieces(0, 1024).size(), 1u) << "the CR ends the first block";

    DocumentBox fromBuffer;
    fromBuffer.setExactText(U"old");
    // The old text's history must go with it: no undo, not modified, and the selection at the
    // start.
    fromBuffer.loadExactText(std::move(buffer));
    DocumentBox fromString;
    fromString.loadExactText(text);
    EXPECT_SAME_TEXT(fromBuffer.exactText(), text, "from the buffer");
    EXPECT_EQ(shownText(fromBuffer), text);
    // The same number of paragraphs shows that the CR ending the first block and the LF that opens
    // the next show as one break.
    EXPECT_EQ(fromBuffer.document()->blockCount(), fromString.document()->blockCount());
    EXPECT_FALSE(fromBuffer.document()->isUndoAvailable());
    EXPECT_FALSE(fromBuffer.document()->isModified());
    EXPECT_EQ(fromBuffer.exactSelection(), ExactSelection {});
    std::u32string pieces;
    // exactPieces hands the text out in pieces that must join to the whole.
    for (const std::u32string_view piece : fromBuffer.exactPieces())
        pieces += piece;
    EXPECT_EQ(pieces, text);
}

// Qt's own removal of text that splits a surrogate pair leaves a lone half,
// which the box holds as U+FFFD, as the widget shows it.
TEST(DocumentBoxTest, aRemovalThatSplitsASurrogatePairLeavesTheReplacementCharacter)
{
    DocumentBox box;
    box.setExactText(U"a👋b\r\n👋");
    QTextCursor cursor(box.document());
    cursor.setPosition(2); // between the halves of the first pair
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The low half left behind becomes U+FFFD, still one code point in the exact text.
    EXPECT_EQ(box.exactText(), U"a\uFFFDb\r\n👋");
    EXPECT_EQ(shownText(box), box.exactText());
    // Undo brings back the whole pair.
    box.undoStep();
    EXPECT_EQ(box.exactText(), U"a👋b\r\n👋");
}

// A line break that Qt inserts itself, not through the box, gives its new
// paragraph the format of the one it splits; the box reads the break the widget
// then shows, a CR LF where that format names none (the first paragraph's), and
// undo takes it back.
TEST(DocumentBoxTest, aLineBreakThatQtInsertsItselfIsReadAsTheWidgetShowsIt)
{
    struct Row {
        const char* name;
        std::u32string text;
        int at; // in the widget
        std::u32string edited;
    };
    // Widget position 3 in "a\rbc\r\nd" lies between b and c. Qt's new paragraph copies that
    // paragraph's format, which names CR, so the inserted break reads as CR. In "bc\nd" the first
    // paragraph's format names no kind, so it reads as CR LF.
    const Row rows[] = {
        {"after a lone CR", U"a\rbc\r\nd", 3, U"a\rbp\rqc\r\nd"},
        {"in the first paragraph", U"bc\nd", 1, U"bp\r\nqc\nd"},
    };
    for (const Row& row : rows) {
        DocumentBox box;
        box.setExactText(row.text);
        QTextCursor cursor(box.document());
        cursor.setPosition(row.at);
        // Inserted straight into the document, passing by the box's own editing.
        cursor.insertText(QStringLiteral("p\nq"));
        EXPECT_EQ(box.exactText(), row.edited) << row.name;
        EXPECT_EQ(shownText(box), box.exactText()) << row.name;
        box.undoStep();
        EXPECT_EQ(box.exactText(), row.text) << row.name;
        EXPECT_EQ(shownText(box), box.exactText()) << row.name;
    }
}

// Runs edits through the window buffer as a cut-up does and shows them.
void cutUpNearTheEnds(DocumentBox& box)
{
    BoxEditBuffer buffer(box);
    // The three code points that start five before the end are cut, then put back in at 2: one
    // edit near each end.
    buffer.setSelectionStart(buffer.length() - 5);
    buffer.setSelectionLength(3);
    const std::u32string chunk = buffer.selectedText();
    buffer.replaceSelection(U"");
    buffer.setSelectionStart(2);
    buffer.replaceSelection(chunk);
    // Without commit, the buffer's destructor would take every edit back.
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
    // Five more for the typed letters; the cut-up moved text without changing the length.
    ASSERT_EQ(box.exactText().size(), text.size() + 5);

    // Typing after the cut-up must be its own undo step.
    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.exactText(), cut) << "the typing alone is taken back";
    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.exactText(), text) << "then the whole cut-up";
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
    // Watching begins after the load, so only the cut-up's changes are counted.
    QSignalSpy changes(box.document(), &QTextDocument::contentsChange);
    cutUpNearTheEnds(box);
    // Two edits near the ends should reach the widget as two changes, not a rewrite of the whole
    // text.
    ASSERT_EQ(changes.count(), 2);
    for (const QList<QVariant>& change : changes) {
        const int position = change.at(0).toInt();
        const int removed = change.at(1).toInt();
        // Each change lies within 100 units of either end of the roughly 200 000-character text,
        // and removes little.
        EXPECT_TRUE(position < 100 || position > length - 100) << position;
        EXPECT_LT(removed, 100);
    }
    // The widget's own history grows by only a few entries.
    EXPECT_LT(box.document()->availableUndoSteps(), 10);
}

TEST(DocumentBoxTest, loadingStartsAFreshHistoryWhileSetTextCanBeUndone)
{
    DocumentBox box;
    box.loadExactText(U"opened");
    EXPECT_FALSE(box.document()->isUndoAvailable());
    box.setExactText(U"");
    // setExactText is undoable, back to the loaded text.
    box.undoStep();
    EXPECT_EQ(box.exactText(), U"opened");
}

// The longest paragraph of the widget, in code points, read from its blocks.
std::int32_t longestParagraph(const DocumentBox& box)
{
    std::int32_t longest = 0;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        longest = std::max(longest, static_cast<std::int32_t>(block.text().toUcs4().size()));
    return longest;
}

// Every way a paragraph can grow: what joins an old head and tail, and what the
// user adds to a long line. One undo takes back the edit with whatever split it.
TEST_F(ShownBoxTest, noEditLeavesAParagraphLongerThanTheSoftBreakLength)
{
    // The text is captured by value, so each returned edit keeps its own copy.
    auto paste = [](std::u32string text) {
        return [text](DocumentBox& b) {
            QApplication::clipboard()->setText(toQString(text));
            QTest::keySequence(&b, QKeySequence::Paste);
        };
    };
    const std::u32string x8000(8'000, U'x');
    const std::u32string z6000(6'000, U'z');
    const std::u32string y193(193, U'y');
    struct Row {
        const char* name;
        std::u32string text;
        ExactSelection selection;
        std::function<void(DocumentBox&)> edit;
        std::u32string edited;
    };
    // Each row makes one line grow past the soft break length: text joins across a removed break,
    // or is added to an already long line. In the Backspace row, exact 6 002 is the start of the
    // second line, just after the CR LF that Backspace removes.
    const Row rows[] = {
        {"a paste at the end of a long line", x8000, {8'000, 0}, paste(y193), x8000 + y193},
        {"a paste over the break between two long lines", x8000 + U"\r\n" + z6000, {8'000, 2},
            paste(U"pasted"), x8000 + U"pasted" + z6000},
        {"a paste of lines", x8000 + U"\n" + z6000, {8'000, 1}, paste(y193 + U"\n" + y193),
            x8000 + y193 + U"\r\n" + y193 + z6000},
        {"typing into a full line", std::u32string(kSoftBreakLength, U'x'), {4'000, 0},
            [](DocumentBox& b) { QTest::keyClicks(&b, QStringLiteral("a")); },
            std::u32string(4'000, U'x') + U"a" + std::u32string(kSoftBreakLength - 4'000, U'x')},
        {"an input method's text", x8000, {8'000, 0},
            [&y193](DocumentBox& b) {
                QInputMethodEvent commit;
                commit.setCommitString(toQString(y193));
                QApplication::sendEvent(&b, &commit);
            },
            x8000 + y193},
        {"Delete of a selected break between long lines", z6000 + U"\n" + z6000, {6'000, 1},
            [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Delete); }, z6000 + z6000},
        {"Backspace at the start of a line after a long one", z6000 + U"\r\n" + z6000, {6'002, 0},
            [](DocumentBox& b) { QTest::keyClick(&b, Qt::Key_Backspace); }, z6000 + z6000},
        {"text that Qt inserts itself", x8000, {8'000, 0},
            [&y193](DocumentBox& b) {
                QTextCursor cursor(b.document());
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(toQString(y193));
            },
            x8000 + y193},
        {"a cut-up's result", U"a\n" + std::u32string(8'190, U'x'), {0, 0},
            [](DocumentBox& b) {
                BoxEditBuffer buffer(b);
                buffer.setSelectionStart(0);
                buffer.setSelectionLength(2);
                buffer.replaceSelection(U"bbbbb");
                buffer.commit();
            },
            U"bbbbb" + std::u32string(8'190, U'x')},
    };
    // Each row reloads, so the single undo afterwards has only that row's edit to take back.
    for (const Row& row : rows) {
        box.loadExactText(row.text);
        box.setExactSelection(row.selection);
        row.edit(box);
        EXPECT_SAME_TEXT(box.exactText(), row.edited, row.name);
        EXPECT_SAME_TEXT(shownText(box), row.edited, row.name);
        // The exact text may hold a longer line; only the widget's paragraphs must stay within the
        // limit.
        EXPECT_LE(longestParagraph(box), kSoftBreakLength) << row.name;
        EXPECT_EQ(BoxInvariants::broken(box), "") << row.name;
        // One undo must take back the edit together with any soft break it brought.
        box.undoStep();
        EXPECT_SAME_TEXT(shownText(box), row.text, std::string(row.name) + ", one undo");
        EXPECT_SAME_TEXT(box.exactText(), row.text, std::string(row.name) + ", one undo");
        EXPECT_LE(longestParagraph(box), kSoftBreakLength) << row.name << ", one undo";
        box.redoStep();
        EXPECT_SAME_TEXT(shownText(box), row.edited, std::string(row.name) + ", redo");
        EXPECT_LE(longestParagraph(box), kSoftBreakLength) << row.name << ", redo";
    }
}

// Typing on into a line that is full: each key that makes a paragraph too long
// splits it, and each undo comes back to a text whose paragraphs all fit.
TEST_F(ShownBoxTest, typingOnIntoAFullLineKeepsEveryParagraphShort)
{
    const std::u32string line(8'000, U'x');
    box.loadExactText(line);
    box.setExactSelection({4'000, 0});
    // Three hundred keys, each typed on its own.
    const QString typed(300, u'a');
    QTest::keyClicks(&box, typed);
    const std::u32string edited
        = std::u32string(4'000, U'x') + fromQString(typed) + std::u32string(4'000, U'x');
    EXPECT_SAME_TEXT(box.exactText(), edited, "typed");
    EXPECT_SAME_TEXT(shownText(box), edited, "typed");
    EXPECT_LE(longestParagraph(box), kSoftBreakLength);
    int undos = 0;
    // At most one more undo than there were keys. Each undo must leave paragraphs that fit and a
    // widget that reads back as the exact text.
    for (; box.exactText() != line && undos <= typed.size(); ++undos) {
        box.undoStep();
        ASSERT_LE(longestParagraph(box), kSoftBreakLength) << "undo " << undos;
        ASSERT_EQ(box.exactText(), shownText(box)) << "undo " << undos;
    }
    EXPECT_SAME_TEXT(box.exactText(), line, "undone");
}

// A soft break stands for no character: Backspace and Delete beside one take
// the character beyond it, as at the edge of any wrapped line.
TEST_F(ShownBoxTest, backspaceAndDeleteAtASoftBreakTakeTheCharacterBeyondIt)
{
    const std::u32string text = std::u32string(kSoftBreakLength, U'x') + U"yz";
    box.loadExactText(text);
    ASSERT_EQ(box.document()->blockCount(), 2);
    box.setTextCursor(QTextCursor(box.document()->findBlockByNumber(1)));
    // Backspace at the second paragraph's start takes the last x of the first.
    QTest::keyClick(&box, Qt::Key_Backspace);
    const std::u32string once = std::u32string(kSoftBreakLength - 1, U'x') + U"yz";
    EXPECT_SAME_TEXT(box.exactText(), once, "Backspace after a soft break");
    EXPECT_SAME_TEXT(shownText(box), once, "Backspace after a soft break");
    EXPECT_LE(longestParagraph(box), kSoftBreakLength);
    ASSERT_EQ(box.document()->blockCount(), 2);
    // The end of the first paragraph, just before the soft break.
    QTextCursor lineEnd(box.document()->begin());
    lineEnd.movePosition(QTextCursor::EndOfBlock);
    box.setTextCursor(lineEnd);
    // Read from the box rather than worked out, and then used to build the expected text.
    const auto at = static_cast<std::size_t>(box.exactSelection().start);
    QTest::keyClick(&box, Qt::Key_Delete);
    const std::u32string twice = std::u32string(once).erase(at, 1);
    EXPECT_SAME_TEXT(box.exactText(), twice, "Delete before a soft break");
    EXPECT_SAME_TEXT(shownText(box), twice, "Delete before a soft break");
    // Each key was its own step, so two undos bring back the original.
    box.undoStep();
    box.undoStep();
    EXPECT_SAME_TEXT(box.exactText(), text, "two undos");
    EXPECT_SAME_TEXT(shownText(box), text, "two undos");
}

TEST(DocumentBoxTest, aLongLineShowsAsParagraphsTheWidgetLaysOutQuickly)
{
    DocumentBox box;
    const std::u32string line(100'000, U'x');
    box.loadExactText(line);
    // 100 000 code points with no break must become several paragraphs.
    EXPECT_GT(box.document()->blockCount(), 1);
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, kSoftBreakLength);
    // Typing at the end of one of its paragraphs adds just that character.
    QTextCursor cursor(box.document()->findBlockByNumber(1));
    // The end of paragraph 1. With paragraphs 0 and 1 full, this is exact position twice the soft
    // break length, where the y must land.
    cursor.movePosition(QTextCursor::EndOfBlock);
    box.setTextCursor(cursor);
    QTest::keyClicks(&box, QStringLiteral("y"));
    EXPECT_EQ(box.exactText(),
        std::u32string(2 * kSoftBreakLength, U'x') + U"y"
            + std::u32string(100'000 - 2 * kSoftBreakLength, U'x'));
    // Copying across a soft break takes no character for it.
    box.setExactSelection({kSoftBreakLength - 2, 4});
    QTest::keySequence(&box, QKeySequence::Copy);
    // Four x across the soft break, with nothing added for it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xxxx"));
}

} // namespace
} // namespace glossmill
