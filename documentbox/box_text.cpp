#include "documentbox/box_text.h"

#include <QTextBlock>

#include <algorithm>
#include <array>
#include <cstring>

namespace glossmill {
namespace {

// A soft break goes after the paragraph's last space when that is at most this
// many code points back, so that words stay whole.
constexpr std::int32_t kSoftBreakReach = 1024;

// Where the paragraph being laid out stands: its counts and its last space.
struct OpenParagraph {
    Paragraph paragraph;
    qsizetype textStart = 0; // in BoxLines::text
    std::int32_t spaceExact = -1; // code points before the last space, -1 for none
    std::int32_t spaceBox = 0;
};

// Not a control character nor a break, and in the BMP: from the space U+0020
// up to just below U+2029.
bool isPlainBmp(char32_t c)
{
    return c - U' ' < char32_t {0x2029} - U' ';
}

// Copies text[i, end) up to its first character that is not plain, narrowed to
// UTF-16, and notes the last space among them; returns where it stopped. Eight
// at a time through arrays of their own, which the compiler checks and narrows
// in a few vector instructions.
std::size_t copyPlain(
    std::u32string_view text, std::size_t i, std::size_t end, char16_t*& out, std::size_t& space)
{
    while (i + 8 <= end) {
        std::array<char32_t, 8> wide {};
        std::memcpy(wide.data(), text.data() + i, sizeof wide);
        // Each from U+0020 to below U+2020, a little short of U+2029, so that
        // one test of the bits tells.
        char32_t offsets = 0;
        for (const char32_t c : wide)
            offsets |= c - U' ';
        if (offsets >= 0x2000)
            break;
        std::array<char16_t, 8> units {};
        for (std::size_t k = 0; k < 8; ++k)
            units[k] = static_cast<char16_t>(wide[k]);
        std::memcpy(out, units.data(), sizeof units);
        for (std::size_t k = 8; k-- > 0;) {
            if (wide[k] == U' ') {
                space = i + k;
                break;
            }
        }
        out += 8;
        i += 8;
    }
    for (; i < end && isPlainBmp(text[i]); ++i) {
        if (text[i] == U' ')
            space = i;
        *out++ = static_cast<char16_t>(text[i]);
    }
    return i;
}

} // namespace

BreakKind breakBefore(const QTextBlock& block)
{
    if (!block.previous().isValid())
        return BreakKind::None;
    const QVariant kind = block.blockFormat().property(kBreakKindProperty);
    // A paragraph that the widget made without being told takes CR LF, the kind
    // that typing and pasting give.
    return kind.isValid() ? static_cast<BreakKind>(kind.toInt()) : BreakKind::CrLf;
}

QTextBlockFormat formatWithBreak(BreakKind kind)
{
    // Made once per kind: a cut-up's result may switch kinds thousands of times.
    static const std::array<QTextBlockFormat, kBreakKindCount> formats = [] {
        std::array<QTextBlockFormat, kBreakKindCount> made;
        for (int k = 0; k < kBreakKindCount; ++k)
            made[static_cast<std::size_t>(k)].setProperty(kBreakKindProperty, k);
        return made;
    }();
    return formats[static_cast<std::size_t>(kind)];
}

bool carriesBreak(const QTextBlock& block, BreakKind kind)
{
    const QVariant property = block.blockFormat().property(kBreakKindProperty);
    return property.isValid() && property.toInt() == static_cast<int>(kind);
}

QString toQString(std::u32string_view text)
{
    std::size_t units = text.size();
    for (char32_t c : text)
        units += c > 0xFFFF ? 1 : 0;
    QString out(static_cast<qsizetype>(units), Qt::Uninitialized);
    char16_t* end = reinterpret_cast<char16_t*>(out.data());
    for (char32_t c : text) {
        if (c > 0xFFFF) {
            *end++ = QChar::highSurrogate(c);
            *end++ = QChar::lowSurrogate(c);
        } else {
            *end++ = static_cast<char16_t>(c);
        }
    }
    return out;
}

std::u32string fromQString(QStringView text)
{
    std::u32string out(static_cast<std::size_t>(text.size()), U'\0');
    char32_t* end = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            *end++ = QChar::surrogateToUcs4(c, text[++i].unicode());
        else
            *end++ = QChar::isSurrogate(c) ? char32_t {0xFFFD} : char32_t {c};
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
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

BoxLines layOutForBox(TextPieces pieces)
{
    // Each code point takes one or two units, each break one, and each soft
    // break, which comes no sooner than every kSoftBreakLength - kSoftBreakReach
    // code points, one more. Room for two units each costs no more than room
    // for one: what is never written takes no memory.
    std::size_t length = 0;
    for (const std::u32string_view piece : pieces)
        length += piece.size();
    const std::size_t capacity = 2 * length + length / (kSoftBreakLength - kSoftBreakReach) + 1;
    BoxLines lines;
    lines.text.resize(static_cast<qsizetype>(capacity));
    char16_t* const begin = reinterpret_cast<char16_t*>(lines.text.data());
    char16_t* out = begin;
    OpenParagraph open;
    auto startParagraph = [&](BreakKind kind, std::int32_t exactLength, std::int32_t boxLength) {
        lines.paragraphs.push_back(open.paragraph);
        open = {{boxLength, exactLength, kind}, (out - begin) - boxLength};
    };
    // The piece being laid out. A CR that ends one is a CR LF when the next
    // starts with an LF.
    std::size_t piece = 0;
    std::u32string_view text = pieces.empty() ? std::u32string_view() : pieces.front();
    bool crEndsPiece = false;
    auto endCr = [&](BreakKind kind) {
        crEndsPiece = false;
        *out++ = u'\n';
        startParagraph(kind, 0, 0);
    };
    auto nextPiece = [&](std::size_t& i) {
        while (++piece < pieces.size()) {
            text = pieces[piece];
            i = 0;
            if (crEndsPiece && !text.empty()) {
                i = text.front() == U'\n' ? 1 : 0;
                endCr(i == 1 ? BreakKind::CrLf : BreakKind::Cr);
            }
            if (i < text.size())
                return true;
        }
        if (crEndsPiece)
            endCr(BreakKind::Cr);
        return false;
    };
    for (std::size_t i = 0; i < text.size() || nextPiece(i);) {
        if (isBreakCharacter(text[i])) {
            if (text[i] == U'\r' && i + 1 == text.size()) {
                crEndsPiece = true;
                ++i;
                continue;
            }
            const BreakKind kind = breakAt(text, i);
            i += static_cast<std::size_t>(breakLength(kind));
            *out++ = u'\n';
            startParagraph(kind, 0, 0);
            continue;
        }
        Paragraph& p = open.paragraph;
        if (p.exactLength == kSoftBreakLength) {
            if (open.spaceExact >= 0 && p.exactLength - open.spaceExact <= kSoftBreakReach) {
                // What follows the space moves to the next paragraph.
                const std::int32_t tailExact = p.exactLength - open.spaceExact - 1;
                const std::int32_t tailBox = p.boxLength - open.spaceBox - 1;
                char16_t* const split = begin + open.textStart + open.spaceBox + 1;
                std::copy_backward(split, out, out + 1);
                *split = u'\n';
                ++out;
                p.exactLength -= tailExact;
                p.boxLength -= tailBox;
                startParagraph(BreakKind::Soft, tailExact, tailBox);
            } else {
                *out++ = u'\n';
                startParagraph(BreakKind::Soft, 0, 0);
            }
        }
        // Most characters are in the BMP and no break: copy a run of them up to
        // the soft break length in one go, noting its last space.
        const std::size_t runEnd
            = std::min(text.size(), i + static_cast<std::size_t>(kSoftBreakLength - p.exactLength));
        std::size_t space = runEnd;
        const std::size_t j = copyPlain(text, i, runEnd, out, space);
        if (space != runEnd) {
            open.spaceExact = p.exactLength + static_cast<std::int32_t>(space - i);
            open.spaceBox = p.boxLength + static_cast<std::int32_t>(space - i);
        }
        const auto copied = static_cast<std::int32_t>(j - i);
        p.exactLength += copied;
        p.boxLength += copied;
        i = j;
        if (i == runEnd || isBreakCharacter(text[i]))
            continue;
        const char32_t other = text[i++];
        p.exactLength += 1;
        if (other > 0xFFFF) {
            *out++ = QChar::highSurrogate(other);
            *out++ = QChar::lowSurrogate(other);
            p.boxLength += 2;
        } else {
            *out++ = static_cast<char16_t>(other);
            p.boxLength += 1;
        }
    }
    lines.paragraphs.push_back(open.paragraph);
    lines.text.truncate(out - begin);
    return lines;
}

BoxLines layOutForBox(std::u32string_view text)
{
    return layOutForBox(TextPieces(&text, 1));
}

} // namespace glossmill
