#include "documentbox/document_box.h"

#include "documentbox/box_invariants.h"
#include "documentbox/box_layout.h"
#include "documentbox/box_text.h"
#include "documentbox/break_kind.h"
#include "documentbox/changed_ends.h"
#include "documentbox/paragraph_index.h"
#include "textfiles/text_codec.h"

#include <QAbstractUndoItem>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace glossmill {
namespace {

// Inserts the paragraphs at the cursor. The widget gives a paragraph that it
// splits off the format of the one it splits, so each run of paragraphs behind
// breaks of one kind goes in with a single insertText after one insertBlock.
void insertLines(QTextCursor& cursor, const BoxLines& lines)
{
    const std::vector<Paragraph>& paragraphs = lines.paragraphs;
    // The widget copies what it takes in: the runs need no copies of their own.
    const auto part = [&lines](qsizetype from, qsizetype length) {
        return QString::fromRawData(lines.text.constData() + from, length);
    };
    qsizetype at = paragraphs.front().boxLength;
    cursor.insertText(part(0, at));
    for (std::size_t i = 1; i < paragraphs.size();) {
        const BreakKind kind = paragraphs[i].breakBefore;
        const qsizetype runStart = at + 1;
        at = runStart + paragraphs[i].boxLength;
        std::size_t next = i + 1;
        for (; next < paragraphs.size() && paragraphs[next].breakBefore == kind; ++next)
            at += 1 + paragraphs[next].boxLength;
        cursor.insertBlock(formatWithBreak(kind));
        if (at > runStart)
            cursor.insertText(part(runStart, at - runStart));
        i = next;
    }
}

// Copies text from i on up to its first character that may be a break; returns
// where it stopped. Most characters lie between CR and the first break outside
// ASCII: eight at a time through an array of their own, which the compiler
// checks in a few vector instructions, while they do.
std::size_t copyNoBreaks(std::u32string_view text, std::size_t i, char32_t*& out)
{
    while (i + 8 <= text.size()) {
        std::array<char32_t, 8> wide {};
        std::memcpy(wide.data(), text.data() + i, sizeof wide);
        // Each from U+000E to below U+200E, so that one test of the bits tells.
        char32_t offsets = 0;
        for (const char32_t c : wide)
            offsets |= c - 0x0E;
        if (offsets >= 0x2000)
            break;
        std::memcpy(out, wide.data(), sizeof wide);
        out += 8;
        i += 8;
    }
    for (; i < text.size() && text[i] - 0x0E < char32_t {0x2029 - 0x0E}; ++i)
        *out++ = text[i];
    return i;
}

// Text with every line break made CR LF, added a piece at a time to a buffer. A
// CR that ends one piece and an LF that starts the next are one break.
class WindowsBreaks {
public:
    explicit WindowsBreaks(MemoryEditBuffer& out)
        : m_out(out)
    {
    }

    void add(std::u32string_view raw)
    {
        // Each break becomes two code points at most.
        m_converted.resize(std::max(m_converted.size(), 2 * raw.size()));
        char32_t* out = m_converted.data();
        std::size_t i = 0;
        if (!raw.empty() && std::exchange(m_afterCr, false) && raw.front() == U'\n')
            i = 1;
        for (; i < raw.size(); ++i) {
            i = copyNoBreaks(raw, i, out);
            if (i == raw.size())
                break;
            const char32_t c = raw[i];
            if (!isBreakCharacter(c)) {
                *out++ = c;
                continue;
            }
            *out++ = U'\r';
            *out++ = U'\n';
            if (c == U'\r' && i + 1 < raw.size())
                i += raw[i + 1] == U'\n' ? 1 : 0;
            else if (c == U'\r')
                m_afterCr = true;
        }
        m_out.append({m_converted.data(), static_cast<std::size_t>(out - m_converted.data())});
    }

private:
    MemoryEditBuffer& m_out;
    std::u32string m_converted;
    bool m_afterCr = false;
};

// The formats of plain text that a paste or a drop may bring, the most exact first.
const QString kTextFormats[]
    = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};

// The text of a paste or a drop, every character kept and every line break made
// CR LF. QMimeData::text() decodes UTF-8 with a decoder that drops a byte-order
// mark at the start, so the bytes are decoded here wherever the data has them,
// straight into the buffer.
MemoryEditBuffer pastedText(const QMimeData& source)
{
    MemoryEditBuffer exact;
    WindowsBreaks breaks(exact);
    for (const QString& format : kTextFormats) {
        if (!source.hasFormat(format))
            continue;
        const QByteArray bytes = source.data(format);
        if (!bytes.isEmpty()) {
            fromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                [&breaks](std::u32string_view piece) { breaks.add(piece); });
            return exact;
        }
    }
    breaks.add(fromQString(source.text()));
    return exact;
}

// What the user does to a widget: keys, the input method, the mouse and drags.
bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Marks where a cut-up's steps begin and end in the undo history, so that one
// undo or redo takes all of them. Undo and redo run the marks with the steps.
class CutUpMark final : public QAbstractUndoItem {
public:
    enum Side { Opening, Closing };
    CutUpMark(bool& insideCutUp, Side side)
        : m_inside(insideCutUp)
        , m_side(side)
    {
    }
    void undo() override { m_inside = m_side == Closing; }
    void redo() override { m_inside = m_side == Opening; }

private:
    bool& m_inside;
    Side m_side;
};

// Above this length the box's check of itself after each edit (in debug builds)
// compares only the lengths and counts of its records.
constexpr std::int32_t kSelfCheckLength = 1 << 18;

} // namespace

// How the exact text, the paragraph table and the widget are kept in step.
//
// The exact text is the one record of the characters. The table holds, for each
// paragraph of the widget, its lengths and the kind of the break in front of it:
// what the exact text lays out to (box_text.h), with soft breaks where edits left
// them. The widget's paragraphs carry the same kinds in their formats. Every
// change of the exact text goes through takeChange(), whatever made it:
// - the box's own edits (loading, pasting, typed breaks, the two changed ranges
//   of a cut-up) come with the widget's range that they replace, and
//   takeChange() writes the text there, laid out;
// - the user's edits, undo and redo come from the widget, which shows them
//   already: onContentsChange() reads back the changed range and its paragraphs.
// takeChange() notes the paragraphs it touched; fitTouched() then gives each the
// format that names its break, and splits one that has grown longer than
// kSoftBreakLength, within the edit's own undo step. Undo and redo bring back
// states that fitted and are not fitted again; where a split cannot join the
// edit's step (the widget records a keystroke outside any edit block),
// undoStep() and redoStep() go on through the state in between.
// checkInvariants() compares the three records after each edit in debug builds.

// A change of the exact text: [from, to) of the text as it was gives way to text,
// unless the exact text holds that already (a cut-up edits it directly). Text
// held in blocks of a buffer of its own moves in without a copy. The box
// writes it over the widget's [boxFrom, boxTo), unless the widget shows it
// already, as shown says.
struct DocumentBox::Change {
    std::int32_t from = 0;
    std::int32_t to = 0;
    TextPieces text;
    MemoryEditBuffer* blocks = nullptr; // holds text; the exact text takes them over
    bool inExact = false;
    int boxFrom = 0;
    int boxTo = 0;
    const ShownParagraphs* shown = nullptr;
    bool fresh = true; // a new edit, not an undo or redo
};

// Paragraphs [first, last] of the table as it was, and what the widget shows in
// their place, each whole.
struct DocumentBox::ShownParagraphs {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::vector<Paragraph> paragraphs;
};

// Paragraphs [first, last] that a change left. Those the box laid out itself can
// be too long only at the two ends, joined to the text around them; a change
// that is no new edit is left as it is.
struct DocumentBox::Touched {
    std::int32_t first;
    std::int32_t last;
    bool laidOut;
    bool fresh;
};

DocumentBox::DocumentBox(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_paragraphs(std::make_unique<ParagraphIndex>())
{
    auto* doc = new QTextDocument(this);
    auto* layout = new BoxLayout(doc, *viewport());
    layout->setPaintDevice(viewport());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(font());
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::contentsChange, this, &DocumentBox::onContentsChange);
    // An edit adds to the undo history before its change is signalled; undo and
    // redo do not.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { m_freshEdit = true; });
    // After the change has been taken in and laid out: the document may be
    // edited again from here.
    connect(document(), &QTextDocument::contentsChanged, this, &DocumentBox::onContentsChanged);
}

DocumentBox::~DocumentBox() = default;

void DocumentBox::setExactText(std::u32string_view text)
{
    if (!takesChanges())
        return;
    replaceWhole(MemoryEditBuffer(text));
    setExactSelection({});
}

void DocumentBox::loadExactText(std::u32string_view text)
{
    loadExactText(MemoryEditBuffer(text));
}

void DocumentBox::loadExactText(MemoryEditBuffer&& text)
{
    if (!takesChanges())
        return;
    // Turning undo off empties the history, and nothing of the load is recorded.
    document()->setUndoRedoEnabled(false);
    replaceWhole(std::move(text));
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    setExactSelection({});
}

void DocumentBox::replaceWhole(MemoryEditBuffer&& text)
{
    {
        const QScopedValueRollback own(m_ownEdit, true);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        const std::vector<std::u32string_view> pieces = text.pieces();
        takeChange({.to = m_exact.length(), .text = pieces, .blocks = &text, .boxTo = boxLength()});
        fitTouched(false);
        cursor.endEditBlock();
    }
    checkInvariants();
}

ExactSelection DocumentBox::exactSelection() const
{
    const QTextCursor cursor = textCursor();
    const std::int32_t start = exactPosition(cursor.selectionStart());
    return {start, exactPosition(cursor.selectionEnd()) - start};
}

void DocumentBox::setExactSelection(ExactSelection selection)
{
    if (!takesChanges())
        return;
    QTextCursor cursor(document());
    cursor.setPosition(boxPosition(selection.start));
    cursor.setPosition(boxPosition(selection.start + selection.length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::u32string DocumentBox::exactSelectedText() const
{
    const ExactSelection selection = exactSelection();
    return m_exact.text(selection.start, selection.length);
}

void DocumentBox::undoStep()
{
    takeHistoryStep(Step::Back);
}

void DocumentBox::redoStep()
{
    takeHistoryStep(Step::Forward);
}

void DocumentBox::takeHistoryStep(Step step)
{
    if (!takesChanges())
        return;
    const QScopedValueRollback undoing(m_undoing, true);
    const bool back = step == Step::Back;
    m_insideCutUp = false;
    do {
        m_overlong = false;
        back ? undo() : redo();
    } while ((m_insideCutUp || m_overlong)
        && (back ? document()->isUndoAvailable() : document()->isRedoAvailable()));
    m_insideCutUp = false;
}

void DocumentBox::takeChange(Change change)
{
    // Unless the widget shows the change already, the box lays it out.
    const bool laidOut = !change.shown;
    ShownParagraphs written;
    if (laidOut) {
        written = showInWidget(change);
        change.shown = &written;
    }
    const ShownParagraphs& shown = *change.shown;
    const auto count = static_cast<std::int32_t>(shown.paragraphs.size());
    m_paragraphs->replace(shown.first, shown.last - shown.first + 1, shown.paragraphs);
    if (!change.inExact) {
        m_exact.setSelectionStart(change.from);
        m_exact.setSelectionLength(change.to - change.from);
        if (change.blocks) {
            m_exact.replaceSelection(std::move(*change.blocks));
        } else {
            Q_ASSERT(change.text.size() <= 1);
            m_exact.replaceSelection(change.text.empty() ? std::u32string_view() : change.text[0]);
        }
    }
    m_touched.push_back({shown.first, shown.first + count - 1, laidOut, change.fresh});
}

// Replaces the widget's range by the change's text, laid out; returns the
// paragraphs that then stand where the range's paragraphs stood.
DocumentBox::ShownParagraphs DocumentBox::showInWidget(const Change& change)
{
    const QTextBlock firstBlock = document()->findBlock(change.boxFrom);
    const QTextBlock lastBlock = document()->findBlock(change.boxTo);
    const std::int32_t first = firstBlock.blockNumber();
    const std::int32_t last = lastBlock.blockNumber();
    const int headBox = change.boxFrom - firstBlock.position();
    const int tailStart = change.boxTo - lastBlock.position();
    const std::int32_t headExact = exactOffset(firstBlock, headBox);
    const std::int32_t tailExact
        = (*m_paragraphs)[last].exactLength - exactOffset(lastBlock, tailStart);
    const int tailBox = (*m_paragraphs)[last].boxLength - tailStart;
    const BreakKind kindBefore = (*m_paragraphs)[first].breakBefore;
    BoxLines lines = layOutForBox(change.text);

    QTextCursor cursor(document());
    cursor.setPosition(change.boxFrom);
    cursor.setPosition(change.boxTo, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Removing from a paragraph's first position across a break leaves the
    // format, and so the break, of the paragraph where the range ended.
    if (headBox == 0 && last > first && first > 0)
        cursor.setBlockFormat(formatWithBreak(kindBefore));
    insertLines(cursor, lines);

    lines.paragraphs.front().breakBefore = kindBefore;
    lines.paragraphs.front().boxLength += headBox;
    lines.paragraphs.front().exactLength += headExact;
    lines.paragraphs.back().boxLength += tailBox;
    lines.paragraphs.back().exactLength += tailExact;
    return {first, last, std::move(lines.paragraphs)};
}

// Makes the widget's paragraphs that the changes since the last call touched fit
// the exact text (see the top of this file). Within an edit block of the box, or
// else joined to the step of the edit that the widget has just taken.
void DocumentBox::fitTouched(bool joinPreviousStep)
{
    std::vector<Touched> touched = std::exchange(m_touched, {});
    // From the end, so that splitting a paragraph leaves the numbers before it.
    std::sort(touched.begin(), touched.end(),
        [](const Touched& a, const Touched& b) { return a.first > b.first; });
    const ParagraphIndex& table = *m_paragraphs;
    QTextCursor cursor(document());
    bool editing = false;
    auto edit = [&]() -> QTextCursor& {
        if (!editing && joinPreviousStep)
            cursor.joinPreviousEditBlock();
        editing = true;
        return cursor;
    };
    for (const Touched& t : touched) {
        if (!t.fresh) {
            for (std::int32_t p = t.first; p <= t.last; ++p)
                m_overlong = m_overlong || table[p].exactLength > kSoftBreakLength;
            continue;
        }
        if (!t.laidOut && t.last > 0) {
            const std::int32_t from = std::max(t.first, 1);
            QTextBlock block = document()->findBlockByNumber(from);
            for (std::int32_t p = from; p <= t.last; ++p, block = block.next()) {
                if (!carriesBreak(block, table[p].breakBefore)) {
                    edit().setPosition(block.position());
                    cursor.setBlockFormat(formatWithBreak(table[p].breakBefore));
                }
            }
        }
        // Text that the box laid out itself can be too long only at its two
        // ends, joined to the text around it.
        for (std::int32_t p = t.last; p >= t.first;
             p = t.laidOut && p > t.first ? t.first : p - 1) {
            if (table[p].exactLength > kSoftBreakLength)
                splitLongParagraph(edit(), p);
        }
    }
    if (editing && joinPreviousStep)
        cursor.endEditBlock();
}

// Lays the paragraph out again, with the next one when a soft break joins them,
// so that none is longer than kSoftBreakLength. In the widget only the soft
// breaks move; every character stays where it is.
void DocumentBox::splitLongParagraph(QTextCursor& cursor, std::int32_t paragraph)
{
    const ParagraphIndex& table = *m_paragraphs;
    const Paragraph& long_ = table[paragraph];
    const bool withNext
        = paragraph + 1 < table.count() && table[paragraph + 1].breakBefore == BreakKind::Soft;
    const std::int32_t length
        = long_.exactLength + (withNext ? table[paragraph + 1].exactLength : 0);
    BoxLines lines = layOutForBox(m_exact.text(table.exactStart(paragraph), length));
    lines.paragraphs.front().breakBefore = long_.breakBefore;

    const int start = document()->findBlockByNumber(paragraph).position();
    if (withNext) {
        cursor.setPosition(start + long_.boxLength);
        cursor.deleteChar();
    }
    int at = start;
    for (std::size_t i = 1; i < lines.paragraphs.size(); ++i) {
        at += lines.paragraphs[i - 1].boxLength;
        cursor.setPosition(at++);
        cursor.insertBlock(formatWithBreak(BreakKind::Soft));
    }
    m_paragraphs->replace(paragraph, withNext ? 2 : 1, lines.paragraphs);
}

void DocumentBox::checkInvariants() const
{
#ifndef NDEBUG
    const std::string broken = m_exact.length() <= kSelfCheckLength
        ? BoxInvariants::broken(*this)
        : BoxInvariants::brokenCounts(*this);
    if (!broken.empty())
        qFatal("DocumentBox: %s", broken.c_str());
#endif
}

// The widget takes only the two changed ranges at the ends of its text, each in
// an edit block of its own; marks around them let undoStep() and redoStep() take
// the two as one step.
void DocumentBox::showCutUp(ChangedEnds changes, ExactSelection selection)
{
    if (changes.changed()) {
        widenAtBreaks(changes);
        // The start first: the end range is then found in the paragraphs as they
        // are, at the positions it has in the exact text now.
        struct Range {
            std::int32_t from;
            std::int32_t removed;
            std::int32_t inserted;
        };
        std::vector<Range> ranges;
        const ChangedEnds::Range start = changes.start();
        const ChangedEnds::Range end = changes.end();
        const bool endChanged = end.before > 0 || end.after > 0;
        if (start.before > 0 || start.after > 0 || !endChanged)
            ranges.push_back({0, start.before, start.after});
        if (endChanged)
            ranges.push_back({m_exact.length() - end.after, end.before, end.after});

        const QScopedValueRollback own(m_ownEdit, true);
        QTextCursor cursor(document());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const Range& range = ranges[i];
            const std::vector<std::u32string_view> text
                = m_exact.pieces(range.from, range.inserted);
            const std::int32_t to = range.from + range.removed;
            cursor.beginEditBlock();
            if (i == 0)
                document()->appendUndoItem(new CutUpMark(m_insideCutUp, CutUpMark::Opening));
            takeChange({.from = range.from,
                .to = to,
                .text = text,
                .inExact = true,
                .boxFrom = boxPosition(range.from),
                .boxTo = boxPosition(to)});
            if (i + 1 == ranges.size()) {
                fitTouched(false);
                document()->appendUndoItem(new CutUpMark(m_insideCutUp, CutUpMark::Closing));
            }
            cursor.endEditBlock();
        }
    }
    checkInvariants();
    setExactSelection(selection);
}

// Widens the changed ranges so that neither cuts through a CR LF that the widget
// shows as one break, and so that a CR and an LF that a cut-up brought together
// show as one break, as they would after opening the text.
void DocumentBox::widenAtBreaks(ChangedEnds& changes) const
{
    auto joins = [this](std::int32_t position) {
        return position > 0 && position < m_exact.length() && exactAt(position - 1) == U'\r'
            && exactAt(position) == U'\n';
    };
    for (int round = 0; round < 2 && !changes.whole(); ++round) {
        if (joins(changes.start().after)
            || m_paragraphs->locate(changes.start().before).insideBreak)
            changes.widenStart(1);
    }
    for (int round = 0; round < 2 && !changes.whole(); ++round) {
        const ChangedEnds::Range end = changes.end();
        if (joins(changes.length() - end.after)
            || m_paragraphs->locate(changes.lengthBefore() - end.before).insideBreak)
            changes.widenEnd(1);
    }
}

// Follows an edit of the user, an undo or a redo: the exact text and the
// paragraphs take the widget's new text of the changed range.
void DocumentBox::onContentsChange(int position, int removed, int added)
{
    const bool freshEdit = std::exchange(m_freshEdit, false);
    if (m_ownEdit)
        return;
    Q_ASSERT_X(!m_fenced, "DocumentBox", "the widget changed while a cut-up runs on its text");
    const QTextDocument& doc = *document();
    // When the whole text changes, the widget counts the last paragraph's end too.
    if (const int over = position + added - boxLength(); over > 0) {
        added -= over;
        removed -= over;
    }
    // An edit of the widget's own leaves the break in front of the changed range
    // as it was: when it removes text from a paragraph's first position across a
    // break, the widget keeps the format, and so the break, of the paragraph
    // where the removal ended. Undo and redo restore the formats with the text,
    // and a drop, which removes where the drag began and inserts where it ends,
    // sets them itself.
    const bool keepBreakInFront = freshEdit && !m_dropping;
    const int editAt = position;
    // A change that cuts through a surrogate pair changes the character on its
    // other side too.
    if (position > 0 && doc.characterAt(position - 1).isHighSurrogate()) {
        --position;
        ++removed;
        ++added;
    }
    if (doc.characterAt(position + added).isLowSurrogate()) {
        ++removed;
        ++added;
    }
    QTextBlock first = doc.findBlock(position);
    // A paragraph holds the break in front of it, which a change of the paragraph
    // from its first position may have changed.
    if (position > 0 && first.position() == position) {
        first = first.previous();
        --position;
        ++removed;
        ++added;
    }
    const std::int32_t firstNumber = first.blockNumber();
    const int firstOffset = position - first.position();

    // Where the removed range ended, in the paragraphs as they were.
    const std::int32_t firstStart = exactStartOf(first);
    const std::int32_t from = firstStart + exactOffset(first, firstOffset);
    std::int32_t lastNumber = firstNumber;
    std::int32_t lastStart = firstStart;
    int lastOffset = firstOffset + removed;
    while (lastOffset > (*m_paragraphs)[lastNumber].boxLength
        && lastNumber + 1 < m_paragraphs->count()) {
        lastOffset -= (*m_paragraphs)[lastNumber].boxLength + 1;
        lastStart += (*m_paragraphs)[lastNumber].exactLength
            + breakLength((*m_paragraphs)[lastNumber + 1].breakBefore);
        ++lastNumber;
    }
    lastOffset = std::min(lastOffset, (*m_paragraphs)[lastNumber].boxLength);
    const std::int32_t to = lastStart + exactOffsetBefore(lastNumber, lastStart, lastOffset);

    // The changed range as it is now, read in one piece, and its paragraphs; the
    // first keeps its text before the range, the last its text after it.
    QTextCursor range(document());
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString changed = range.selectedText(); // paragraph ends as U+2029
    std::u32string inserted;
    inserted.reserve(static_cast<std::size_t>(changed.size()));
    std::vector<Paragraph> paragraphs;
    QTextBlock block = first;
    Paragraph paragraph {block.length() - 1, from - firstStart, breakBefore(block)};
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const QChar c = changed[i];
        if (c == QChar::ParagraphSeparator) {
            paragraphs.push_back(paragraph);
            block = block.next();
            const BreakKind kind = keepBreakInFront && position + static_cast<int>(i) < editAt
                ? breakInFrontOfChange(block)
                : breakBefore(block);
            paragraph = {block.length() - 1, 0, kind};
            inserted += breakCharacters(paragraph.breakBefore);
            continue;
        }
        const bool pair
            = c.isHighSurrogate() && i + 1 < changed.size() && changed[i + 1].isLowSurrogate();
        if (pair)
            inserted += QChar::surrogateToUcs4(c, changed[++i]);
        else
            inserted += c.isSurrogate() ? char32_t {0xFFFD} : char32_t {c.unicode()};
        ++paragraph.exactLength;
    }
    paragraph.exactLength += (*m_paragraphs)[lastNumber].exactLength - (to - lastStart);
    paragraphs.push_back(paragraph);
    // A new edit, also one that the widget joined to the typing before it, which
    // adds no step but leaves nothing to redo. Undo and redo come through
    // undoStep() and redoStep().
    const bool fresh = !m_undoing && (freshEdit || document()->availableRedoSteps() == 0);
    const ShownParagraphs shown {firstNumber, lastNumber, std::move(paragraphs)};
    const std::u32string_view text = inserted;
    takeChange(
        {.from = from, .to = to, .text = TextPieces(&text, 1), .shown = &shown, .fresh = fresh});
}

BreakKind DocumentBox::breakInFrontOfChange(const QTextBlock& block) const
{
    // The paragraphs up to the change have their old numbers still; fitTouched()
    // sets the widget's format to match.
    return (*m_paragraphs)[block.blockNumber()].breakBefore;
}

void DocumentBox::onContentsChanged()
{
    m_freshEdit = false;
    if (m_ownEdit)
        return;
    m_overlong = false;
    {
        const QScopedValueRollback own(m_ownEdit, true);
        fitTouched(true);
    }
    // An undo or redo that came to a paragraph too long goes on (undoStep()).
    if (!m_overlong)
        checkInvariants();
}

std::int32_t DocumentBox::exactPosition(int box) const
{
    const QTextBlock block = document()->findBlock(box);
    return exactStartOf(block) + exactOffset(block, box - block.position());
}

int DocumentBox::boxPosition(std::int32_t exact) const
{
    exact = std::clamp<std::int32_t>(exact, 0, m_paragraphs->exactLength());
    const QTextDocument& doc = *document();
    const ParagraphPlace place = m_paragraphs->locate(exact);
    const QTextBlock block = doc.findBlockByNumber(place.paragraph);
    if (place.insideBreak)
        return block.position() + block.length() - 1;
    return block.position() + boxOffset(block, place.offset);
}

std::int32_t DocumentBox::exactStartOf(const QTextBlock& block) const
{
    return m_paragraphs->exactStart(block.blockNumber());
}

// Code points in the first boxOffset units of the paragraph's text.
std::int32_t DocumentBox::exactOffset(const QTextBlock& block, int boxOffset) const
{
    const Paragraph& paragraph = (*m_paragraphs)[block.blockNumber()];
    if (paragraph.boxLength == paragraph.exactLength)
        return boxOffset;
    const QString text = block.text();
    return codePointCount(QStringView(text).left(boxOffset));
}

// The same for a paragraph as the exact text still holds it, starting at
// exactStart, before the widget's change is taken over.
std::int32_t DocumentBox::exactOffsetBefore(
    std::int32_t paragraph, std::int32_t exactStart, int boxOffset) const
{
    const Paragraph& entry = (*m_paragraphs)[paragraph];
    if (entry.boxLength == entry.exactLength)
        return boxOffset;
    const std::u32string text = m_exact.text(exactStart, entry.exactLength);
    std::int32_t exact = 0;
    for (int box = 0; box < boxOffset; ++exact)
        box += text[static_cast<std::size_t>(exact)] > 0xFFFF ? 2 : 1;
    return exact;
}

int DocumentBox::boxOffset(const QTextBlock& block, std::int32_t exactOffset) const
{
    const Paragraph& paragraph = (*m_paragraphs)[block.blockNumber()];
    if (paragraph.boxLength == paragraph.exactLength)
        return exactOffset;
    const QString text = block.text();
    return static_cast<int>(utf16Offset(text, exactOffset));
}

int DocumentBox::boxLength() const
{
    return document()->characterCount() - 1;
}

char32_t DocumentBox::exactAt(std::int32_t position) const
{
    return m_exact.text(position, 1).front();
}

void DocumentBox::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        const bool undo = event->matches(QKeySequence::Undo);
        // Ctrl+Y redoes too, whatever the desktop's own keys for redo are.
        const bool redo = event->matches(QKeySequence::Redo)
            || event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
        if (undo || redo) {
            if (undo)
                undoStep();
            else
                redoStep();
            event->accept();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & Qt::ControlModifier)) {
            insertWithWindowsBreaks(U"\n");
            return;
        }
        if (removeBreakByKey(*event)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The widget records such a removal as a step outside any edit block, which
// fitTouched() could not join, so that undo would take two steps.
bool DocumentBox::removeBreakByKey(const QKeyEvent& event)
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const bool backspace
        = event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier);
    int from = cursor.position();
    if (backspace && cursor.atBlockStart() && !cursor.atStart())
        --from;
    else if (!event.matches(QKeySequence::Delete) || !cursor.atBlockEnd() || cursor.atEnd())
        return false;
    int to = from + 1;
    // A soft break stands for no character: the key takes the character beyond
    // it too, as at the edge of any wrapped line, and the paragraphs it joined
    // are laid out again.
    const QTextBlock before = document()->findBlock(from);
    const QTextBlock after = before.next();
    const QTextDocument& doc = *document();
    if ((*m_paragraphs)[after.blockNumber()].breakBefore == BreakKind::Soft) {
        if (backspace && from > before.position())
            from -= from - before.position() >= 2 && doc.characterAt(from - 1).isLowSurrogate()
                    && doc.characterAt(from - 2).isHighSurrogate()
                ? 2
                : 1;
        else if (!backspace && after.length() > 1)
            to += doc.characterAt(to).isHighSurrogate() && doc.characterAt(to + 1).isLowSurrogate()
                ? 2
                : 1;
    }
    replaceRange(from, to, MemoryEditBuffer());
    return true;
}

void DocumentBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text with line breaks goes in as typed breaks do, as CR LF; the
    // widget would make a paragraph of each CR and each LF, with the break of
    // the paragraph it splits. What else the event brings (a new preedit text)
    // follows it.
    const std::u32string committed = fromQString(event->commitString());
    if (isReadOnly() || event->replacementLength() != 0
        || std::none_of(committed.begin(), committed.end(), isBreakCharacter)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    insertWithWindowsBreaks(committed);
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&rest);
    event->accept();
}

void DocumentBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        const bool undoAction = action->objectName() == QLatin1String("edit-undo");
        if (!undoAction && action->objectName() != QLatin1String("edit-redo"))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
            undoAction ? &DocumentBox::undoStep : &DocumentBox::redoStep);
    }
    menu->popup(event->globalPos());
}

QMimeData* DocumentBox::createMimeDataFromSelection() const
{
    auto* mime = new QMimeData;
    mime->setText(toQString(exactSelectedText()));
    return mime;
}

bool DocumentBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source
        && (std::any_of(std::begin(kTextFormats), std::end(kTextFormats),
                [source](const QString& format) { return source->hasFormat(format); })
            || QPlainTextEdit::canInsertFromMimeData(source));
}

void DocumentBox::insertFromMimeData(const QMimeData* source)
{
    if (source && canInsertFromMimeData(source))
        insertExact(pastedText(*source));
}

void DocumentBox::dropEvent(QDropEvent* event)
{
    // A drag within the box moves its selection: the widget takes the selection
    // out before the drop comes in, and from a paragraph's first position it
    // would take the break in front of it along (see insertExact).
    const QTextCursor dragged = textCursor();
    const int start = dragged.selectionStart();
    const QTextBlock first = document()->findBlock(start);
    if (event->source() == viewport() && event->dropAction() == Qt::MoveAction
        && dragged.hasSelection() && start > 0 && first.position() == start)
        m_moved = MovedSelection {start, (*m_paragraphs)[first.blockNumber()].breakBefore};
    const QScopedValueRollback dropping(m_dropping, true);
    QPlainTextEdit::dropEvent(event);
    m_moved.reset();
}

// Replaces the selection by text with every line break made CR LF.
void DocumentBox::insertWithWindowsBreaks(std::u32string_view raw)
{
    MemoryEditBuffer exact;
    WindowsBreaks(exact).add(raw);
    insertExact(std::move(exact));
}

void DocumentBox::insertExact(MemoryEditBuffer&& exact)
{
    if (m_dropping) {
        // The widget drops within an edit block of its own, which holds the
        // change signal back until it ends; the box takes the drop in from there.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        if (m_moved) {
            // The moved selection is out: its first paragraph keeps its break.
            QTextCursor from(document()->findBlock(m_moved->start));
            if (from.position() == m_moved->start
                && !carriesBreak(from.block(), m_moved->breakBefore))
                from.setBlockFormat(formatWithBreak(m_moved->breakBefore));
            m_moved.reset();
        }
        cursor.removeSelectedText();
        insertLines(cursor, layOutForBox(exact.pieces()));
        cursor.endEditBlock();
        setTextCursor(cursor);
        return;
    }
    const QTextCursor selection = textCursor();
    replaceRange(selection.selectionStart(), selection.selectionEnd(), std::move(exact));
}

void DocumentBox::replaceRange(int from, int to, MemoryEditBuffer&& text)
{
    // Ends up after the text, wherever fitting the paragraphs moves it.
    QTextCursor after(document());
    after.setPosition(to);
    {
        const QScopedValueRollback own(m_ownEdit, true);
        // Undo puts the caret back where this cursor stands as the edit begins.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        const std::vector<std::u32string_view> pieces = text.pieces();
        takeChange({.from = exactPosition(from),
            .to = exactPosition(to),
            .text = pieces,
            .blocks = &text,
            .boxFrom = from,
            .boxTo = to});
        fitTouched(false);
        cursor.endEditBlock();
    }
    checkInvariants();
    setTextCursor(after);
    ensureCursorVisible();
}

void DocumentBox::fenceForCutUp(bool up)
{
    m_fenced = up;
}

bool DocumentBox::takesChanges() const
{
    Q_ASSERT_X(!m_fenced, "DocumentBox", "asked to change while a cut-up runs on its text");
    return !m_fenced;
}

bool DocumentBox::dropsWhileFenced(QEvent& event) const
{
    if (!m_fenced || !isUserInput(event))
        return false;
    event.ignore();
    return true;
}

bool DocumentBox::event(QEvent* event)
{
    return dropsWhileFenced(*event) || QPlainTextEdit::event(event);
}

bool DocumentBox::viewportEvent(QEvent* event)
{
    return dropsWhileFenced(*event) || QPlainTextEdit::viewportEvent(event);
}

} // namespace glossmill
