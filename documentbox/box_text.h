// The exact text (code points) and the text widget's UTF-16, both ways, and the
// exact text cut into the document box's paragraphs.
#pragma once

#include "documentbox/paragraph_index.h"
#include "textfiles/text_codec.h"

#include <QString>
#include <QTextBlockFormat>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextBlock;

namespace glossmill {

// Every code point as it is, a U+FEFF at the start included (QString::fromUcs4
// takes that for a byte-order mark and drops it).
QString toQString(std::u32string_view text);
// Surrogate pairs joined; a lone surrogate, which no text file holds, becomes
// U+FFFD, so that each unit of the widget's text stays one code point.
std::u32string fromQString(QStringView text);
// Code points in text; a lone surrogate counts as one.
std::int32_t codePointCount(QStringView text);
// The UTF-16 offset of the first codePoints code points of text.
qsizetype utf16Offset(QStringView text, std::int32_t codePoints);

// Where a paragraph's format keeps the kind of the break in front of it, as the
// BreakKind's number.
inline constexpr int kBreakKindProperty = QTextFormat::UserProperty + 1;

// The kind of the break in front of a paragraph of the widget, and a paragraph
// format that carries one.
BreakKind breakBefore(const QTextBlock& block);
QTextBlockFormat formatWithBreak(BreakKind kind);
// True when the paragraph's format itself names this kind (breakBefore() reads a
// format without one as CR LF).
bool carriesBreak(const QTextBlock& block, BreakKind kind);

// A paragraph that reaches this many code points ends in a soft break. The
// widget lays out a whole paragraph for each keystroke in it, and a line without
// a break opportunity in time that grows with the square of its length.
inline constexpr std::int32_t kSoftBreakLength = 8192;

// The exact text as paragraphs of the box: CR LF, a lone CR, a lone LF, U+2029,
// U+FDD0 and U+FDD1 each end one, and a soft break ends one that reaches
// kSoftBreakLength code points, after its last space when that is near.
struct BoxLines {
    QString text; // every paragraph's text, each but the last followed by '\n'
    std::vector<Paragraph> paragraphs; // the first one's break is BreakKind::None
};
BoxLines layOutForBox(TextPieces text);
BoxLines layOutForBox(std::u32string_view text);

} // namespace glossmill
