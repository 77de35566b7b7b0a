/*
 * Rebuilds the box's exact text from the widget alone. It walks the document's paragraphs in
 * order. Before each paragraph after the first, it adds the characters that the paragraph format's
 * break kind names. It then converts the paragraph's UTF-16 to code points, recording for every
 * widget position the exact position it maps to. shownText keeps only the text.
 */
#include "documentbox/testing/document_box_probe.h"

#include "documentbox/box_text.h"
#include "documentbox/document_box.h"

#include <QTextBlock>

namespace glossmill::testing {
namespace {

// Put in the text for a paragraph whose format names no usable kind, so a missing kind shows up as
// a mismatch instead of vanishing.
constexpr char32_t kNoKind = 0x10FFFF;

// The characters of a break, by the number the format carries.
std::u32string breakNamed(const QVariant& property)
{
    // A format without the property gets the marker, not an empty string, so it can never pass for
    // a soft break.
    if (!property.isValid())
        return {kNoKind};
    switch (static_cast<BreakKind>(property.toInt())) {
    case BreakKind::CrLf:
        return U"\r\n";
    case BreakKind::Cr:
        return U"\r";
    case BreakKind::Lf:
        return U"\n";
    case BreakKind::ParagraphSeparator:
        return U"\u2029";
    case BreakKind::Fdd0:
        return U"\uFDD0";
    case BreakKind::Fdd1:
        return U"\uFDD1";
    // A soft break adds no character: the exact positions on both sides of it are equal.
    case BreakKind::Soft:
        return U"";
    case BreakKind::None:
        // None falls out of the switch to the marker, as does any number outside the enumeration.
        break;
    }
    return {kNoKind};
}

} // namespace

ShownText readShown(const DocumentBox& box)
{
    ShownText shown;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        // The first paragraph has no break in front of it, so only later paragraphs add one.
        if (block.previous().isValid())
            shown.text += breakNamed(block.blockFormat().property(kBreakKindProperty));
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Recorded before the character is added, so exactAt[w] is the exact index of the
            // character that starts at widget position w.
            shown.exactAt.push_back(static_cast<std::int32_t>(shown.text.size()));
            const char16_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                shown.text += QChar::surrogateToUcs4(c, text[i + 1].unicode());
                // Inside the pair: after it, as a cursor there would count it.
                shown.exactAt.push_back(static_cast<std::int32_t>(shown.text.size()));
                ++i;
            } else {
                // A surrogate without its partner becomes U+FFFD, one code point for its one
                // UTF-16 unit.
                shown.text += QChar::isSurrogate(c) ? char32_t {0xFFFD} : char32_t {c};
            }
        }
        // The paragraph's end: before its break.
        shown.exactAt.push_back(static_cast<std::int32_t>(shown.text.size()));
    }
    return shown;
}

std::u32string shownText(const DocumentBox& box)
{
    return readShown(box).text;
}

} // namespace glossmill::testing
