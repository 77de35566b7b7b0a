/*
 * Holds the document's exact text in a plain-text widget, where every break shows as a single
 * paragraph break. Each paragraph after the first keeps its break's characters in a block-format
 * property. The helpers here turn break kinds and positions between the two forms. Loading splits
 * the text into paragraphs and records each break. Reading walks the paragraphs and puts each
 * break back. Typed and pasted breaks are recorded as CR LF.
 */
#include "mainwindow/document_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace glossmill {
namespace {

// The characters that end a paragraph when the widget takes text in; each of
// them is remembered as the break in front of the paragraph that follows.
constexpr int kBreakProperty = QTextFormat::UserProperty + 1;
// The break assumed for a paragraph whose format carries no recorded kind.
const QString kCrLf = QStringLiteral("\r\n");

// All five characters are in the BMP, so one UTF-16 unit can be tested against them directly.
bool isBreakChar(char32_t c)
{
    return c == U'\r' || c == U'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

QString breakBefore(const QTextBlock& block)
{
    const QVariant kind = block.blockFormat().property(kBreakProperty);
    return kind.isValid() ? kind.toString() : kCrLf;
}

QTextBlockFormat formatWithBreak(QTextBlockFormat format, const QString& kind)
{
    format.setProperty(kBreakProperty, kind);
    return format;
}

// Counts the UTF-16 units before upTo, skipping a low surrogate that follows a high one, so a pair
// counts once and a lone surrogate counts as one; for example "a" followed by an emoji and upTo 3
// gives 2.
std::int32_t codePoints(const QString& text, qsizetype upTo)
{
    std::int32_t count = 0;
    for (qsizetype i = 0; i < upTo; ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

// The inverse of codePoints: steps over a whole surrogate pair per code point and stops at the end
// of the text if the offset runs past it.
qsizetype utf16Offset(const QString& text, std::int32_t codePointOffset)
{
    qsizetype i = 0;
    for (std::int32_t n = 0; n < codePointOffset && i < text.size(); ++n) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size()
                 && text.at(i + 1).isLowSurrogate())
            ? 2
            : 1;
    }
    return i;
}

// The exact text split at its breaks: the paragraph texts joined by '\n' for the
// widget, and the break that precedes each paragraph after the first.
struct Paragraphs {
    QString joined;
    std::vector<QString> breaks;
};

// Writes in place into a buffer as long as the input, then truncates, since each CR LF shrinks to
// one '\n'; "a\r\nb\rc" gives joined "a\nb\nc" and breaks {"\r\n", "\r"}, one break per '\n'.
Paragraphs splitParagraphs(std::u32string_view text)
{
    // Every break character is in the BMP, so the scan can run over UTF-16.
    const QString all = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    Paragraphs result;
    result.joined.resize(all.size());
    QChar* out = result.joined.data();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (!isBreakChar(c.unicode())) {
            *out++ = c;
            continue;
        }
        if (c == u'\r' && i + 1 < all.size() && all.at(i + 1) == u'\n') {
            result.breaks.push_back(kCrLf);
            ++i;
        } else {
            result.breaks.push_back(QString(c));
        }
        *out++ = u'\n';
    }
    result.joined.truncate(out - result.joined.constData());
    return result;
}

// Ties go to the kind that sorts first, because only a strictly larger count replaces the best;
// with no breaks the answer is CR LF.
QString mostCommon(const std::vector<QString>& breaks)
{
    std::map<QString, std::size_t> counts;
    for (const QString& b : breaks)
        ++counts[b];
    QString best = kCrLf;
    std::size_t bestCount = 0;
    for (const auto& [kind, count] : counts) {
        if (count > bestCount) {
            best = kind;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

DocumentBox::DocumentBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The first paragraph has no break in front of it; every later one gets its recorded break, or CR
// LF when none is recorded.
std::u32string DocumentBox::exactText() const
{
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += breakBefore(block);
        text += block.text();
    }
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

void DocumentBox::setExactText(std::u32string_view text)
{
    replaceExactText(text, {});
}

// Everything up to endEditBlock is one undo step; the selection is set afterwards, so it is not
// part of that edit.
void DocumentBox::replaceExactText(std::u32string_view text, ExactSelection selection)
{
    const Paragraphs paragraphs = splitParagraphs(text);
    // New paragraphs copy the format of the one being split, so the first one is
    // given the commonest break and only the others are set one by one.
    const QString common = mostCommon(paragraphs.breaks);

    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // The one block left after the removal takes the common kind before insertText splits it at
    // each '\n'.
    cursor.setBlockFormat(formatWithBreak(QTextBlockFormat(), common));
    cursor.insertText(paragraphs.joined);
    // breaks[i] belongs to the paragraph after it, so the walk starts at the second block.
    QTextBlock block = document()->begin().next();
    for (const QString& kind : paragraphs.breaks) {
        if (kind != common) {
            QTextCursor at(block);
            at.setBlockFormat(formatWithBreak(block.blockFormat(), kind));
        }
        block = block.next();
    }
    cursor.endEditBlock();
    setExactSelection(selection);
}

ExactSelection DocumentBox::exactSelection() const
{
    const QTextCursor cursor = textCursor();
    const std::int32_t start = exactPosition(cursor.selectionStart());
    return {start, exactPosition(cursor.selectionEnd()) - start};
}

void DocumentBox::setExactSelection(ExactSelection selection)
{
    QTextCursor cursor(document());
    cursor.setPosition(boxPosition(selection.start));
    cursor.setPosition(boxPosition(selection.start + selection.length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Adds each earlier break's length, which is its code point count, and each earlier paragraph's
// code points. For paragraphs "ab" and "c" joined by CR LF, widget position 4, after the "c",
// gives 2 + 2 + 1 = 5.
std::int32_t DocumentBox::exactPosition(int boxPosition) const
{
    const QTextBlock target = document()->findBlock(boxPosition);
    std::int32_t exact = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            exact += static_cast<std::int32_t>(breakBefore(block).size());
        const QString text = block.text();
        if (block == target)
            return exact
                + codePoints(
                    text, std::min<qsizetype>(boxPosition - block.position(), text.size()));
        exact += codePoints(text, text.size());
    }
    return exact;
}

// A position past the end of the text clamps to the widget's last position.
int DocumentBox::boxPosition(std::int32_t exactPosition) const
{
    std::int32_t exact = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            const auto breakLength = static_cast<std::int32_t>(breakBefore(block).size());
            // A position inside a CR LF pair shows at the end of the line before.
            if (exactPosition < exact + breakLength)
                return block.previous().position() + block.previous().length() - 1;
            exact += breakLength;
        }
        const QString text = block.text();
        const std::int32_t length = codePoints(text, text.size());
        if (exactPosition <= exact + length)
            return block.position() + static_cast<int>(utf16Offset(text, exactPosition - exact));
        exact += length;
    }
    return document()->characterCount() - 1;
}

void DocumentBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter and read-only boxes go to the base class; a plain Enter makes a paragraph that
    // records CR LF.
    if (enter && !isReadOnly() && !(event->modifiers() & Qt::ControlModifier)) {
        insertWithWindowsBreaks(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DocumentBox::insertFromMimeData(const QMimeData* source)
{
    // Data without text inserts nothing.
    if (source && source->hasText())
        insertWithWindowsBreaks(source->text());
}

void DocumentBox::insertWithWindowsBreaks(const QString& text)
{
    QString normalized = text;
    // CR LF is joined into one '\n' first, so the split below does not see the pair as two breaks.
    normalized.replace(kCrLf, QStringLiteral("\n"));
    const QStringList lines = normalized.split(
        QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}\\x{FDD0}\\x{FDD1}]")));
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertText(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Each new paragraph copies the current format but records CR LF; the text after the
        // cursor moves into the last new paragraph, and the split paragraph keeps its own break.
        cursor.insertBlock(formatWithBreak(cursor.blockFormat(), kCrLf));
        cursor.insertText(lines.at(i));
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace glossmill
