#include "textfiles/text_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace glossmill {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// FF FE (little-endian) or FE FF (big-endian) at the start of bytes.
bool startsWithUtf16Mark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// One step of a UTF-8 decoder. A valid sequence gives its code point and length;
// an invalid one gives length 0 and, in `skip`, the bytes of its maximal valid
// prefix (at least 1), which one U+FFFD replaces. cutShort: that prefix runs to
// the end of the bytes, so that bytes yet to come may complete it.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0;
    std::size_t skip = 1;
    bool cutShort = false;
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
            return {0, 0, k, true};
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

// Copies the ASCII bytes from pos on, up to limit, into out, eight at a time
// while they last; returns where they end.
std::size_t copyAscii(const unsigned char* data, std::size_t pos, std::size_t limit, char32_t*& out)
{
    while (pos + 8 <= limit) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + pos, sizeof word);
        if ((word & 0x8080808080808080) != 0)
            break;
        // Through arrays of its own, which the compiler widens in a few vector
        // instructions: out may point anywhere, data too.
        std::array<unsigned char, 8> bytes {};
        std::memcpy(bytes.data(), &word, sizeof word);
        std::array<char32_t, 8> wide {};
        for (std::size_t k = 0; k < 8; ++k)
            wide[k] = bytes[k];
        std::memcpy(out, wide.data(), sizeof wide);
        out += 8;
        pos += 8;
    }
    for (; pos < limit && data[pos] < 0x80; ++pos)
        *out++ = data[pos];
    return pos;
}

// Decodes the characters that start in bytes[pos, limit) into out, valid UTF-8
// sequences as themselves and every other byte as Windows-1252. Returns where
// it stopped: at or past limit, or, unless atEnd, at a sequence that the end of
// bytes cuts short (the bytes still to come decide what it is).
std::size_t decodeUtf8Steps(
    std::string_view bytes, std::size_t pos, std::size_t limit, bool atEnd, char32_t*& out)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    while (pos < limit) {
        // Most text is ASCII.
        pos = copyAscii(data, pos, limit, out);
        if (pos >= limit)
            break;
        const unsigned char lead = data[pos];
        const Utf8Step step = decodeOne(bytes, pos);
        if (step.length > 0) {
            *out++ = step.codePoint;
            pos += step.length;
        } else if (step.cutShort && !atEnd) {
            return pos;
        } else {
            *out++ = fromWindows1252(lead);
            ++pos;
        }
    }
    return pos;
}

// The same for UTF-16 after its byte-order mark: a surrogate pair as one code
// point, an unpaired surrogate and a final odd byte as U+FFFD.
std::size_t decodeUtf16Steps(std::string_view bytes, bool littleEndian, std::size_t pos,
    std::size_t limit, bool atEnd, char32_t*& out)
{
    const auto unitAt = [&bytes, littleEndian](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    while (pos < limit) {
        if (pos + 1 >= bytes.size()) {
            if (!atEnd)
                return pos;
            *out++ = kReplacement;
            return pos + 1;
        }
        const char32_t unit = unitAt(pos);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (pos + 3 < bytes.size()) {
                const char32_t low = unitAt(pos + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    *out++ = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    pos += 4;
                    continue;
                }
            } else if (!atEnd) {
                return pos;
            }
        }
        *out++ = isSurrogate(unit) ? kReplacement : unit;
        pos += 2;
    }
    return pos;
}

char* encodeOne(char32_t c, char* out)
{
    // ASCII first: most text is, and it needs no other check.
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
        return out;
    }
    if (isSurrogate(c) || c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The bytes that encodeOne writes for c. U+FFFD, which stands for a surrogate,
// takes three bytes as they do.
std::size_t encodedLength(char32_t c)
{
    return 1 + std::size_t {c >= 0x80} + std::size_t {c >= 0x800}
    + std::size_t {c >= 0x10000 && c <= kMaxCodePoint};
}

// Copies the eight code points at text into wide; true when all of them are
// ASCII. Through an array of its own, which the compiler checks in a few vector
// instructions.
inline bool eightAscii(const char32_t* text, std::array<char32_t, 8>& wide)
{
    std::memcpy(wide.data(), text, sizeof wide);
    char32_t all = 0;
    for (const char32_t c : wide)
        all |= c;
    return all < 0x80;
}

// Encodes text into out, which has room for 4 bytes per code point.
char* encodeRun(std::u32string_view text, char* out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text is ASCII: eight code points at a time while it lasts,
        // narrowed through arrays of their own in a few vector instructions.
        while (i + 8 <= text.size()) {
            std::array<char32_t, 8> wide {};
            if (!eightAscii(text.data() + i, wide))
                break;
            std::array<char, 8> bytes {};
            for (std::size_t k = 0; k < 8; ++k)
                bytes[k] = static_cast<char>(wide[k]);
            std::memcpy(out, bytes.data(), sizeof bytes);
            out += 8;
            i += 8;
        }
        if (i == text.size())
            break;
        out = encodeOne(text[i++], out);
    }
    return out;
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

std::size_t FileTextDecoder::decode(std::string_view bytes, std::span<char32_t> out)
{
    char32_t* const begin = out.data();
    char32_t* end = begin;
    if (m_encoding == Encoding::NotYetKnown) {
        // The first two bytes say whether the text is UTF-16.
        if (m_heldCount + bytes.size() < 2) {
            hold(bytes);
            return 0;
        }
        const std::array<char, 2> mark
            = {m_heldCount > 0 ? m_held[0] : bytes[0], m_heldCount > 0 ? bytes[0] : bytes[1]};
        const std::string_view start(mark.data(), mark.size());
        if (startsWithUtf16Mark(start)) {
            m_encoding
                = start[0] == '\xFF' ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
            bytes.remove_prefix(2 - m_heldCount);
            m_heldCount = 0;
        } else {
            m_encoding = Encoding::Utf8OrWindows1252;
        }
    }
    std::size_t from = 0;
    if (m_heldCount > 0) {
        // A character takes at most four bytes, so the held ones and the next
        // four decide every character that starts among the held ones.
        std::array<char, 8> joined {};
        const std::size_t held = m_heldCount;
        const std::size_t added = std::min<std::size_t>(bytes.size(), 4);
        std::memcpy(joined.data(), m_held.data(), held);
        std::memcpy(joined.data() + held, bytes.data(), added);
        const std::string_view start(joined.data(), held + added);
        m_heldCount = 0;
        const std::size_t stop = decodeSteps(start, 0, held, false, end);
        if (stop < held) {
            // Still unfinished, which takes a piece of fewer than four bytes.
            hold(start.substr(stop));
            return static_cast<std::size_t>(end - begin);
        }
        from = stop - held;
    }
    hold(bytes.substr(decodeSteps(bytes, from, bytes.size(), false, end)));
    return static_cast<std::size_t>(end - begin);
}

std::size_t FileTextDecoder::finish(std::span<char32_t> out)
{
    if (m_encoding == Encoding::NotYetKnown)
        m_encoding = Encoding::Utf8OrWindows1252;
    const std::array<char, 4> held = m_held;
    const std::string_view rest(held.data(), m_heldCount);
    m_heldCount = 0;
    char32_t* end = out.data();
    decodeSteps(rest, 0, rest.size(), true, end);
    return static_cast<std::size_t>(end - out.data());
}

std::size_t FileTextDecoder::decodeSteps(
    std::string_view bytes, std::size_t from, std::size_t limit, bool atEnd, char32_t*& out) const
{
    if (m_encoding == Encoding::Utf8OrWindows1252)
        return decodeUtf8Steps(bytes, from, limit, atEnd, out);
    return decodeUtf16Steps(
        bytes, m_encoding == Encoding::Utf16LittleEndian, from, limit, atEnd, out);
}

void FileTextDecoder::hold(std::string_view bytes)
{
    std::memcpy(m_held.data() + m_heldCount, bytes.data(), bytes.size());
    m_heldCount += bytes.size();
}

std::u32string decodeFileText(std::string_view bytes)
{
    std::u32string text(FileTextDecoder::maxCodePoints(bytes.size()), U'\0');
    FileTextDecoder decoder;
    std::size_t length = decoder.decode(bytes, text);
    length += decoder.finish(std::span(text).subspan(length));
    text.resize(length);
    return text;
}

std::string fileTextToUtf8(std::string_view bytes)
{
    if (!startsWithUtf16Mark(bytes) && isValidUtf8(bytes))
        return std::string(bytes);
    return toUtf8(decodeFileText(bytes));
}

std::string toUtf8(std::u32string_view text)
{
    std::string out(text.size() * 4, '\0');
    out.resize(static_cast<std::size_t>(encodeRun(text, out.data()) - out.data()));
    return out;
}

std::u32string fromUtf8(std::string_view utf8)
{
    std::u32string text;
    text.reserve(utf8.size());
    fromUtf8(utf8, [&text](std::u32string_view piece) { text += piece; });
    return text;
}

void fromUtf8(std::string_view utf8, const TakeText& take)
{
    std::u32string piece(kDecodedPiece, U'\0');
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Each character that starts before limit takes at least one byte.
        const std::size_t limit = std::min(utf8.size(), pos + kDecodedPiece);
        char32_t* out = piece.data();
        while (pos < limit) {
            pos = copyAscii(data, pos, limit, out);
            if (pos >= limit)
                break;
            const Utf8Step step = decodeOne(utf8, pos);
            *out++ = step.length == 0 ? kReplacement : step.codePoint;
            pos += step.skip;
        }
        take({piece.data(), static_cast<std::size_t>(out - piece.data())});
    }
}

std::size_t utf8Length(TextPieces text)
{
    std::size_t length = 0;
    for (const std::u32string_view piece : text) {
        std::size_t i = 0;
        // Eight at a time, as in encodeRun: all ASCII is eight bytes.
        for (; i + 8 <= piece.size(); i += 8) {
            std::array<char32_t, 8> wide {};
            if (eightAscii(piece.data() + i, wide)) {
                length += 8;
                continue;
            }
            for (const char32_t c : wide)
                length += encodedLength(c);
        }
        for (const char32_t c : piece.substr(i))
            length += encodedLength(c);
    }
    return length;
}

bool encodeUtf8(TextPieces text, const TakeBytes& take)
{
    std::string buffer(kEncodedPiece, '\0');
    char* const begin = buffer.data();
    char* out = begin;
    for (std::u32string_view piece : text) {
        while (!piece.empty()) {
            // As many code points as surely fit, four bytes each at most.
            const auto room = static_cast<std::size_t>(begin + kEncodedPiece - out) / 4;
            if (room == 0) {
                if (!take({begin, static_cast<std::size_t>(out - begin)}))
                    return false;
                out = begin;
                continue;
            }
            const std::size_t count = std::min(room, piece.size());
            out = encodeRun(piece.substr(0, count), out);
            piece.remove_prefix(count);
        }
    }
    return out == begin || take({begin, static_cast<std::size_t>(out - begin)});
}

} // namespace glossmill
