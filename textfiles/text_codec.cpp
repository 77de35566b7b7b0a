#include "textfiles/text_codec.h"

#include <array>

namespace glossmill {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// One step of a UTF-8 decoder. A valid sequence gives its code point and length;
// an invalid one gives length 0 and, in `skip`, the bytes of its maximal valid
// prefix (at least 1), which one U+FFFD replaces.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0;
    std::size_t skip = 1;
};

Utf8Step decodeOne(std::string_view bytes, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80)
        return {lead, 1, 1};

    std::size_t count = 0;
    char32_t value = 0;
    // The range of the first continuation byte rules out overlong forms,
    // surrogates and values above U+10FFFF in one check.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }

    for (std::size_t k = 1; k <= count; ++k) {
        if (pos + k >= bytes.size())
            return {0, 0, k};
        const auto next = static_cast<unsigned char>(bytes[pos + k]);
        if (next < low || next > high)
            return {0, 0, k};
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (next & 0x3F);
    }
    return {value, count + 1, count + 1};
}

// Windows-1252 bytes 0x80..0x9F. The five bytes that code page leaves undefined
// (81, 8D, 8F, 90, 9D) keep their own values as C1 control characters.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

char32_t fromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kWindows1252High[byte - 0x80];
    return byte;
}

enum class Utf16Order { None, LittleEndian, BigEndian };

Utf16Order utf16ByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16Order::LittleEndian;
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16Order::BigEndian;
    return Utf16Order::None;
}

// The text after the byte-order mark.
std::u32string decodeUtf16(std::string_view bytes, Utf16Order order)
{
    const auto unitAt = [&bytes, order](std::size_t pos) {
        const auto first = static_cast<unsigned char>(bytes[pos]);
        const auto second = static_cast<unsigned char>(bytes[pos + 1]);
        return static_cast<char32_t>(
            order == Utf16Order::LittleEndian ? first | second << 8 : first << 8 | second);
    };
    std::u32string text;
    text.reserve(bytes.size() / 2);
    std::size_t pos = 2;
    for (; pos + 1 < bytes.size(); pos += 2) {
        const char32_t unit = unitAt(pos);
        if (unit >= 0xD800 && unit <= 0xDBFF && pos + 3 < bytes.size()) {
            const char32_t low = unitAt(pos + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                pos += 2;
                continue;
            }
        }
        text += isSurrogate(unit) ? kReplacement : unit;
    }
    if (pos < bytes.size())
        text += kReplacement;
    return text;
}

// Valid UTF-8 sequences as themselves, every other byte as Windows-1252.
std::u32string decodeUtf8OrWindows1252(std::string_view bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = decodeOne(bytes, pos);
        if (step.length == 0) {
            text += fromWindows1252(static_cast<unsigned char>(bytes[pos]));
            ++pos;
        } else {
            text += step.codePoint;
            pos += step.length;
        }
    }
    return text;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (isSurrogate(c) || c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = decodeOne(bytes, pos);
        if (step.length == 0)
            return false;
        pos += step.length;
    }
    return true;
}

std::u32string decodeFileText(std::string_view bytes)
{
    const Utf16Order order = utf16ByteOrderMark(bytes);
    return order == Utf16Order::None ? decodeUtf8OrWindows1252(bytes) : decodeUtf16(bytes, order);
}

std::string fileTextToUtf8(std::string_view bytes)
{
    if (utf16ByteOrderMark(bytes) == Utf16Order::None && isValidUtf8(bytes))
        return std::string(bytes);
    return toUtf8(decodeFileText(bytes));
}

std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

std::u32string fromUtf8(std::string_view utf8)
{
    std::u32string text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = decodeOne(utf8, pos);
        text += step.length == 0 ? kReplacement : step.codePoint;
        pos += step.skip;
    }
    return text;
}

} // namespace glossmill
