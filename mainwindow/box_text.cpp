#include "mainwindow/box_text.h"

#include <QTextBlock>

namespace glossmill {
namespace {

// Where a paragraph's format keeps the kind of the break in front of it.
constexpr int kBreakProperty = QTextFormat::UserProperty + 1;

// A soft break goes after the paragraph's last space when that is at most this
// many code points back, so that words stay whole.
constexpr std::int32_t kSoftBreakReach = 1024;

void append(QString& out, char32_t c)
{
    if (c > 0xFFFF) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

// Where the paragraph being laid out stands: its counts and its last space.
struct OpenParagraph {
    Paragraph paragraph;
    qsizetype textStart = 0; // in BoxLines::text
    std::int32_t spaceExact = -1; // code points before the last space, -1 for none
    std::int32_t spaceBox = 0;
};

} // namespace

BreakKind breakBefore(const QTextBlock& block)
{
    if (!block.previous().isValid())
        return BreakKind::None;
    const QVariant kind = block.blockFormat().property(kBreakProperty);
    // A paragraph that the widget made without being told takes CR LF, the kind
    // that typing and pasting give.
    return kind.isValid() ? static_cast<BreakKind>(kind.toInt()) : BreakKind::CrLf;
}

QTextBlockFormat formatWithBreak(BreakKind kind)
{
    QTextBlockFormat format;
    format.setProperty(kBreakProperty, static_cast<int>(kind));
    return format;
}

QString toQString(std::u32string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char32_t c : text)
        append(out, c);
    return out;
}

std::u32string fromQString(QStringView text)
{
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else {
            out += c.isSurrogate() ? char32_t {0xFFFD} : char32_t {c.unicode()};
        }
    }
    return out;
}

std::int32_t codePointCount(QStringView text)
{
    std::int32_t count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

qsizetype utf16Offset(QStringView text, std::int32_t codePoints)
{
    qsizetype i = 0;
    for (std::int32_t n = 0; n < codePoints && i < text.size(); ++n) {
        const bool pair
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return i;
}

BoxLines layOutForBox(std::u32string_view text)
{
    BoxLines lines;
    lines.text.reserve(static_cast<qsizetype>(text.size()));
    OpenParagraph open;
    auto startParagraph = [&](BreakKind kind, std::int32_t exactLength, std::int32_t boxLength) {
        lines.paragraphs.push_back(open.paragraph);
        open = {{boxLength, exactLength, kind}, lines.text.size() - boxLength};
    };
    for (std::size_t i = 0; i < text.size();) {
        if (isBreakCharacter(text[i])) {
            const BreakKind kind = breakAt(text, i);
            i += static_cast<std::size_t>(breakLength(kind));
            lines.text += u'\n';
            startParagraph(kind, 0, 0);
            continue;
        }
        Paragraph& p = open.paragraph;
        if (p.exactLength == kSoftBreakLength) {
            if (open.spaceExact >= 0 && p.exactLength - open.spaceExact <= kSoftBreakReach) {
                // Move what follows the space to the next paragraph.
                const std::int32_t tailExact = p.exactLength - open.spaceExact - 1;
                const std::int32_t tailBox = p.boxLength - open.spaceBox - 1;
                lines.text.insert(open.textStart + open.spaceBox + 1, u'\n');
                p.exactLength -= tailExact;
                p.boxLength -= tailBox;
                startParagraph(BreakKind::Soft, tailExact, tailBox);
            } else {
                lines.text += u'\n';
                startParagraph(BreakKind::Soft, 0, 0);
            }
        }
        const char32_t c = text[i++];
        if (c == U' ') {
            open.spaceExact = open.paragraph.exactLength;
            open.spaceBox = open.paragraph.boxLength;
        }
        append(lines.text, c);
        open.paragraph.exactLength += 1;
        open.paragraph.boxLength += c > 0xFFFF ? 2 : 1;
    }
    lines.paragraphs.push_back(open.paragraph);
    return lines;
}

} // namespace glossmill
