// The line breaks that the document box tells apart.
//
// The box shows every break as a paragraph break of its text widget and keeps
// the break's kind with the paragraph that follows it. A soft break is one the
// box adds inside a very long line, so that no paragraph grows too long for the
// widget to lay out at typing speed; it stands for no character of the text.
#pragma once

#include <cstdint>
#include <string_view>

namespace glossmill {

enum class BreakKind : std::uint8_t {
    None, // in front of the first paragraph
    CrLf,
    Cr,
    Lf,
    ParagraphSeparator, // U+2029
    Fdd0, // the widget takes U+FDD0 and U+FDD1 as paragraph ends too
    Fdd1,
    Soft,
};
inline constexpr int kBreakKindCount = 8;

// The characters of the text that a break of this kind stands for.
constexpr std::u32string_view breakCharacters(BreakKind kind)
{
    switch (kind) {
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
    case BreakKind::None:
    case BreakKind::Soft:
        break;
    }
    return {};
}

constexpr std::int32_t breakLength(BreakKind kind)
{
    return static_cast<std::int32_t>(breakCharacters(kind).size());
}

// Every character that ends a paragraph when the widget takes text in.
constexpr bool isBreakCharacter(char32_t c)
{
    return c == U'\r' || c == U'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The kind of the break that starts at text[at], which must be a break character;
// a CR followed by an LF is one CR LF break.
constexpr BreakKind breakAt(std::u32string_view text, std::size_t at)
{
    switch (text[at]) {
    case U'\r':
        return at + 1 < text.size() && text[at + 1] == U'\n' ? BreakKind::CrLf : BreakKind::Cr;
    case U'\n':
        return BreakKind::Lf;
    case 0x2029:
        return BreakKind::ParagraphSeparator;
    case 0xFDD0:
        return BreakKind::Fdd0;
    default:
        return BreakKind::Fdd1;
    }
}

} // namespace glossmill
