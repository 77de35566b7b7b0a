#include "documentbox/document_box.h"

#include "documentbox/box_layout.h"
#include "documentbox/box_text.h"
#include "documentbox/changed_ends.h"
#include "textfiles/text_codec.h"

#include <QAbstractUndoItem>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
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

// The text of a paste or a drop, every character kept and every line break made
// CR LF. QMimeData::text() decodes UTF-8 with a decoder that drops a byte-order
// mark at the start, so the bytes are decoded here wherever the data has them,
// straight into the buffer.
MemoryEditBuffer pastedText(const QMimeData& source)
{
    MemoryEditBuffer exact;
    WindowsBreaks breaks(exact);
    for (const QString& format :
        {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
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

// Sets a flag for as long as it lives.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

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

} // namespace

DocumentBox::DocumentBox(QWidget* parent)
    : QPlainTextEdit(parent)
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
    connect(document(), &QTextDocument::contentsChanged, this, &DocumentBox::setFoundBreaks);
}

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
        const ScopedFlag own(m_ownEdit);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        replaceBoxRange(cursor, 0, boxLength(), text.pieces());
        cursor.endEditBlock();
    }
    m_exact = std::move(text);
    m_exact.setSelectionStart(0);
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
    if (!takesChanges())
        return;
    m_insideCutUp = false;
    undo();
    while (m_insideCutUp && document()->isUndoAvailable())
        undo();
    m_insideCutUp = false;
}

void DocumentBox::redoStep()
{
    if (!takesChanges())
        return;
    m_insideCutUp = false;
    redo();
    while (m_insideCutUp && document()->isRedoAvailable())
        redo();
    m_insideCutUp = false;
}

void DocumentBox::showCutUp(ChangedEnds changes, ExactSelection selection)
{
    if (changes.changed()) {
        widenAtBreaks(changes);
        // The end first: the start range's positions stay as they were.
        struct Change {
            std::int32_t oldFrom; // in the text as the widget shows it
            std::int32_t oldTo;
            std::int32_t newFrom; // in the exact text
            std::int32_t newLength;
        };
        std::vector<Change> ranges;
        const std::int32_t oldLength = changes.lengthBefore();
        const ChangedEnds::Range end = changes.end();
        if (end.before > 0 || end.after > 0)
            ranges.push_back(
                {oldLength - end.before, oldLength, m_exact.length() - end.after, end.after});
        const ChangedEnds::Range start = changes.start();
        if (start.before > 0 || start.after > 0 || ranges.empty())
            ranges.push_back({0, start.before, 0, start.after});

        const ScopedFlag own(m_ownEdit);
        QTextCursor cursor(document());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const Change& range = ranges[i];
            const int from = boxPosition(range.oldFrom);
            const int to = boxPosition(range.oldTo);
            cursor.beginEditBlock();
            if (i == 0)
                document()->appendUndoItem(new CutUpMark(m_insideCutUp, CutUpMark::Opening));
            replaceBoxRange(cursor, from, to, m_exact.pieces(range.newFrom, range.newLength));
            if (i + 1 == ranges.size())
                document()->appendUndoItem(new CutUpMark(m_insideCutUp, CutUpMark::Closing));
            cursor.endEditBlock();
        }
    }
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
        if (joins(changes.start().after) || m_paragraphs.locate(changes.start().before).insideBreak)
            changes.widenStart(1);
    }
    for (int round = 0; round < 2 && !changes.whole(); ++round) {
        const ChangedEnds::Range end = changes.end();
        if (joins(changes.length() - end.after)
            || m_paragraphs.locate(changes.lengthBefore() - end.before).insideBreak)
            changes.widenEnd(1);
    }
}

void DocumentBox::replaceBoxRange(QTextCursor& cursor, int from, int to, TextPieces text)
{
    const QTextBlock firstBlock = document()->findBlock(from);
    const QTextBlock lastBlock = document()->findBlock(to);
    const std::int32_t first = firstBlock.blockNumber();
    const std::int32_t last = lastBlock.blockNumber();
    const int headBox = from - firstBlock.position();
    const int tailStart = to - lastBlock.position();
    const std::int32_t headExact = exactOffset(firstBlock, headBox);
    const std::int32_t tailExact
        = m_paragraphs[last].exactLength - exactOffset(lastBlock, tailStart);
    const int tailBox = m_paragraphs[last].boxLength - tailStart;
    const BreakKind kindBefore = m_paragraphs[first].breakBefore;
    BoxLines lines = layOutForBox(text);

    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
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
    m_paragraphs.replace(first, last - first + 1, lines.paragraphs);
}

// Follows an edit of the user, an undo or a redo: the exact text and the
// paragraphs take the widget's new text of the changed range.
void DocumentBox::onContentsChange(int position, int removed, int added)
{
    const bool freshEdit = std::exchange(m_freshEdit, false);
    if (m_ownEdit)
        return;
    const QTextDocument& doc = *document();
    // When the whole text changes, the widget counts the last paragraph's end too.
    if (const int over = position + added - boxLength(); over > 0) {
        added -= over;
        removed -= over;
    }
    // An edit of the widget's own leaves the break in front of the changed range
    // as it was (see the header). Undo and redo restore the formats with the
    // text, and a drop, which removes where the drag began and inserts where it
    // ends, sets them itself.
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
    while (
        lastOffset > m_paragraphs[lastNumber].boxLength && lastNumber + 1 < m_paragraphs.count()) {
        lastOffset -= m_paragraphs[lastNumber].boxLength + 1;
        lastStart += m_paragraphs[lastNumber].exactLength
            + breakLength(m_paragraphs[lastNumber + 1].breakBefore);
        ++lastNumber;
    }
    lastOffset = std::min(lastOffset, m_paragraphs[lastNumber].boxLength);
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
    paragraph.exactLength += m_paragraphs[lastNumber].exactLength - (to - lastStart);
    paragraphs.push_back(paragraph);
    m_exact.setSelectionStart(from);
    m_exact.setSelectionLength(to - from);
    m_exact.replaceSelection(inserted);
    m_paragraphs.replace(firstNumber, lastNumber - firstNumber + 1, paragraphs);
}

BreakKind DocumentBox::breakInFrontOfChange(const QTextBlock& block)
{
    // The paragraphs up to the change have their old numbers still.
    const std::int32_t number = block.blockNumber();
    const BreakKind kind = m_paragraphs[number].breakBefore;
    if (!carriesBreak(block, kind))
        m_foundBreaks.push_back({number, kind});
    return kind;
}

void DocumentBox::setFoundBreaks()
{
    m_freshEdit = false;
    if (m_foundBreaks.empty())
        return;
    const std::vector<FoundBreak> found = std::exchange(m_foundBreaks, {});
    const ScopedFlag own(m_ownEdit);
    QTextCursor cursor(document());
    // Into the edit's own undo step, so that one undo restores every format.
    cursor.joinPreviousEditBlock();
    for (const FoundBreak& f : found) {
        cursor.setPosition(document()->findBlockByNumber(f.paragraph).position());
        cursor.setBlockFormat(formatWithBreak(f.kind));
    }
    cursor.endEditBlock();
}

std::int32_t DocumentBox::exactPosition(int box) const
{
    const QTextBlock block = document()->findBlock(box);
    return exactStartOf(block) + exactOffset(block, box - block.position());
}

int DocumentBox::boxPosition(std::int32_t exact) const
{
    exact = std::clamp<std::int32_t>(exact, 0, m_paragraphs.exactLength());
    const QTextDocument& doc = *document();
    if (m_paragraphs.allInBmp()) {
        const std::int32_t common = m_paragraphs.commonBreakLength();
        if (common == 1)
            return exact;
        if (common == 2) {
            // Paragraph k starts at exact position + k: take the last that starts
            // at or before the position.
            int low = 0;
            int high = doc.blockCount() - 1;
            while (low < high) {
                const int middle = (low + high + 1) / 2;
                if (doc.findBlockByNumber(middle).position() + middle <= exact)
                    low = middle;
                else
                    high = middle - 1;
            }
            const QTextBlock block = doc.findBlockByNumber(low);
            return std::min(exact - low, block.position() + block.length() - 1);
        }
    }
    const ParagraphPlace place = m_paragraphs.locate(exact);
    const QTextBlock block = doc.findBlockByNumber(place.paragraph);
    if (place.insideBreak)
        return block.position() + block.length() - 1;
    return block.position() + boxOffset(block, place.offset);
}

std::int32_t DocumentBox::exactStartOf(const QTextBlock& block) const
{
    if (m_paragraphs.allInBmp()) {
        const std::int32_t common = m_paragraphs.commonBreakLength();
        if (common == 1)
            return block.position();
        if (common == 2)
            return block.position() + block.blockNumber();
    }
    return m_paragraphs.exactStart(block.blockNumber());
}

// Code points in the first boxOffset units of the paragraph's text.
std::int32_t DocumentBox::exactOffset(const QTextBlock& block, int boxOffset) const
{
    const Paragraph& paragraph = m_paragraphs[block.blockNumber()];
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
    const Paragraph& entry = m_paragraphs[paragraph];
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
    const Paragraph& paragraph = m_paragraphs[block.blockNumber()];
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
// setFoundBreaks() could not join, so that undo would take two steps.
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
    replaceRange(from, from + 1, MemoryEditBuffer());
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
        && (source->hasFormat(QStringLiteral("text/plain;charset=utf-8"))
            || source->hasFormat(QStringLiteral("text/plain"))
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
    // would take the break in front of it along (see insertWithWindowsBreaks).
    const QTextCursor dragged = textCursor();
    const int start = dragged.selectionStart();
    const QTextBlock first = document()->findBlock(start);
    if (event->source() == viewport() && event->dropAction() == Qt::MoveAction
        && dragged.hasSelection() && start > 0 && first.position() == start)
        m_moved = MovedSelection {start, m_paragraphs[first.blockNumber()].breakBefore};
    const ScopedFlag dropping(m_dropping);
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
    const std::int32_t exactFrom = exactPosition(from);
    const std::int32_t exactTo = exactPosition(to);
    QTextCursor cursor(document());
    {
        const ScopedFlag own(m_ownEdit);
        cursor.beginEditBlock();
        replaceBoxRange(cursor, from, to, text.pieces());
        cursor.endEditBlock();
    }
    m_exact.setSelectionStart(exactFrom);
    m_exact.setSelectionLength(exactTo - exactFrom);
    m_exact.replaceSelection(std::move(text));
    setTextCursor(cursor);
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

bool DocumentBox::event(QEvent* event)
{
    if (m_fenced && isUserInput(*event)) {
        event->ignore();
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool DocumentBox::viewportEvent(QEvent* event)
{
    if (m_fenced && isUserInput(*event)) {
        event->ignore();
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

} // namespace glossmill
