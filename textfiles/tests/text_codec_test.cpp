/*
 * Checks the text codec against tables of bytes and expected code points: isValidUtf8, fromUtf8
 * with its replacement characters, decodeFileText with its per-byte Windows-1252 fallback and
 * UTF-16 chosen by byte-order mark, the piecewise FileTextDecoder, and UTF-8 encoding of a text
 * whole or in pieces. decodeFileText serves as the reference: the decoder fed every possible split
 * of the bytes must give its result, and fileTextToUtf8 must equal decoding followed by toUtf8.
 * Each row's name goes into the failure message, so a failing table names its case.
 */
#include "textfiles/text_codec.h"

#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace glossmill {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

// Valid rows sit at the edges of each sequence length and on either side of the surrogate range;
// invalid rows cover overlong forms, encoded surrogates, values past the last code point, bytes
// that never start a sequence and sequences cut short.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", true},
    {"ASCII with CR LF", "ab\r\n", true},
    {"NUL byte", std::string("a\0b", 3), true},
    {"two-byte", "\xC3\xA9", true},
    {"three-byte", "\xE2\x82\xAC", true},
    {"four-byte", "\xF0\x9F\x98\x80", true},
    {"last code point", "\xF4\x8F\xBF\xBF", true},
    {"byte-order mark", "\xEF\xBB\xBF", true},
    {"last before surrogates", "\xED\x9F\xBF", true},
    {"first after surrogates", "\xEE\x80\x80", true},
    {"lone continuation byte", "\x80", false},
    {"overlong two-byte slash", "\xC0\xAF", false},
    {"overlong two-byte C1", "\xC1\xBF", false},
    {"overlong three-byte", "\xE0\x80\xAF", false},
    {"overlong four-byte", "\xF0\x80\x80\xAF", false},
    {"high surrogate", "\xED\xA0\x80", false},
    {"low surrogate", "\xED\xBF\xBF", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lead F5", "\xF5\x80\x80\x80", false},
    {"byte FF", "\xFF", false},
    {"truncated at end", "ab\xE2\x82", false},
    {"missing continuation",
        "\xC3"
        "a",
        false},
    {"Windows-1252 quotes", "\x93hi\x94", false},
};

TEST(IsValidUtf8Test, judgesEachCase)
{
    for (const Utf8Case& row : kUtf8Cases) {
        EXPECT_EQ(isValidUtf8(row.bytes), row.valid) << row.name;
    }
}

TEST(FromUtf8Test, replacesEachMaximalInvalidSequenceOnce)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string text;
    };
    // A lead byte with the continuations it has so far counts as one maximal invalid sequence and
    // gives one U+FFFD, while the bytes of an encoded surrogate or an overlong form give one each.
    const Case cases[] = {
        {"valid mix", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
        {"truncated three-byte then ASCII",
            "\xE2\x82"
            "a",
            U"\uFFFDa"},
        {"surrogate bytes each replaced", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong",
            "\xC0\xAF"
            "b",
            U"\uFFFD\uFFFDb"},
        {"lone lead at end", "a\xF0", U"a\uFFFD"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(fromUtf8(row.bytes), row.text) << row.name;
    }
}

TEST(DecodeFileTextTest, validUtf8IsReadAsUtf8)
{
    EXPECT_EQ(decodeFileText("\"\xC3\xA9\"\r\n"), U"\"\u00E9\"\r\n");
}

TEST(DecodeFileTextTest, byteOrderMarkIsKept)
{
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBFx"), U"\uFEFFx");
}

TEST(DecodeFileTextTest, invalidUtf8IsReadAsWindows1252)
{
    EXPECT_EQ(decodeFileText("\x93\x80\xE9"), U"\u201C\u20AC\u00E9");
}

// Only the bytes that are not part of a valid UTF-8 sequence take their
// Windows-1252 meaning; the sequences around them stay what they are.
TEST(DecodeFileTextTest, eachInvalidByteAloneIsReadAsWindows1252)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string text;
    };
    // Unlike fromUtf8, a sequence cut short yields one code point for each of its bytes, as the
    // cut-short and surrogate rows show.
    const Case cases[] = {
        {"utf-8 with one stray byte", "\x5a\x77\xc3\xb6\x6c\x66\x20\xe9\x74\xc3\xa9",
            U"Zw\u00F6lf \u00E9t\u00E9"},
        {"windows-1252 throughout", "\x93H\xE9\x94 caf\xE9", U"\u201CH\u00E9\u201D caf\u00E9"},
        {"sequence cut short before ASCII",
            "\xE2\x82"
            "a",
            U"\u00E2\u201Aa"},
        {"sequence cut short at the end", "ok\xF0\x9F\xA6", U"ok\u00F0\u0178\u00A6"},
        {"encoded surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},
        {"overlong slash", "\xC0\xAF", U"\u00C0\u00AF"},
        {"stray byte between emoji", "\xF0\x9F\xA6\x8A\x80\xF0\x9F\xA6\x8A",
            U"\U0001F98A\u20AC\U0001F98A"},
        {"lone continuation after a pair", "\xC3\xA9\xA9", U"\u00E9\u00A9"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(decodeFileText(row.bytes), row.text) << row.name;
        // fileTextToUtf8 must give what decoding and then toUtf8 give.
        EXPECT_EQ(fileTextToUtf8(row.bytes), toUtf8(row.text)) << row.name;
    }
}

// The bytes in the pieces that the ends list, decoded a piece at a time.
std::u32string decodedInPieces(std::string_view bytes, const std::vector<std::size_t>& ends)
{
    FileTextDecoder decoder;
    // Room for the code points of all the bytes plus four per split point; the text is cut back
    // below to the length the decoder reports.
    std::u32string text(FileTextDecoder::maxCodePoints(bytes.size()) + 4 * ends.size(), U'\0');
    std::size_t length = 0;
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        // decode writes from the current length on and returns how many code points it stored;
        // bytes it holds back at a piece's end come out with a later piece or with finish.
        length += decoder.decode(bytes.substr(from, end - from), std::span(text).subspan(length));
        from = end;
    }
    // The last piece runs from the last split point to the end, so a split point of n leaves it
    // empty.
    length += decoder.decode(bytes.substr(from), std::span(text).subspan(length));
    // finish gives out what the decoder still holds, such as a sequence cut short at the end of
    // the file.
    length += decoder.finish(std::span(text).subspan(length));
    text.resize(length);
    return text;
}

// A failure label: the case name followed by each split point.
std::string splitName(const char* name, const std::vector<std::size_t>& ends)
{
    std::string out = name;
    for (const std::size_t end : ends)
        out += " |" + std::to_string(end);
    return out;
}

// A file is read a piece at a time, and a piece may end anywhere: inside a
// character, inside the UTF-16 byte-order mark, before the byte that shows a
// sequence to be invalid.
TEST(FileTextDecoderTest, everySplitOfTheBytesGivesTheCodePointsOfTheWhole)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string text;
    };
    const Case cases[] = {
        {"empty", "", U""},
        {"one ASCII byte", "a", U"a"},
        {"one stray byte", "\xFF", U"\u00FF"},
        {"ASCII longer than a word", "0123456789abcdefghij", U"0123456789abcdefghij"},
        {"two to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA6\x8Az",
            U"a\u00E9\u20AC\U0001F98Az"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFx", U"\uFEFFx"},
        {"stray byte between emoji", "\xF0\x9F\xA6\x8A\x80\xF0\x9F\xA6\x8A",
            U"\U0001F98A\u20AC\U0001F98A"},
        {"sequence cut short at the end", "ok\xF0\x9F\xA6", U"ok\u00F0\u0178\u00A6"},
        {"sequence cut short before ASCII",
            "\xE2\x82"
            "abc",
            U"\u00E2\u201Aabc"},
        {"encoded surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},
        {"overlong", "\xC0\xAFz", U"\u00C0\u00AFz"},
        {"Windows-1252 text", "\x93H\xE9\x94 caf\xE9", U"\u201CH\u00E9\u201D caf\u00E9"},
        {"UTF-16 mark alone", "\xFF\xFE", U""},
        {"UTF-16 little-endian with a pair",
            std::string("\xFF\xFE"
                        "U\0\x3E\xD8\x8A\xDD"
                        "T\0",
                10),
            U"U\U0001F98AT"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0U\x20\xAC", 6), U"U\u20AC"},
        {"UTF-16 high surrogate then a letter", std::string("\xFF\xFE\x3E\xD8x\0", 6), U"\uFFFDx"},
        {"UTF-16 high surrogate and odd byte at the end", "\xFF\xFE\x3E\xD8z", U"\uFFFD\uFFFD"},
        {"UTF-16 odd final byte",
            std::string("\xFF\xFE"
                        "a\0b",
                5),
            U"a\uFFFD"},
        {"first byte of a mark only", "\xFFz", U"\u00FFz"},
    };
    for (const Case& row : cases) {
        // The whole-buffer result must match first; if it does not, the splits would only repeat
        // the failure, so the row stops the test.
        ASSERT_EQ(decodeFileText(row.bytes), row.text) << row.name;
        const std::size_t n = row.bytes.size();
        std::vector<std::size_t> everyByte;
        // Split points 0 through n: every byte is its own piece, with empty pieces at both ends.
        for (std::size_t i = 0; i <= n; ++i)
            everyByte.push_back(i);
        EXPECT_EQ(decodedInPieces(row.bytes, everyByte), row.text)
            << splitName(row.name, everyByte);
        // Every pair i ≤ j cuts the bytes in at most three pieces, some of them empty; a row of n
        // bytes gives (n + 1)(n + 2) / 2 splits, 66 for ten bytes.
        for (std::size_t i = 0; i <= n; ++i) {
            for (std::size_t j = i; j <= n; ++j) {
                const std::vector<std::size_t> ends = {i, j};
                EXPECT_EQ(decodedInPieces(row.bytes, ends), row.text) << splitName(row.name, ends);
            }
        }
    }
}

TEST(DecodeFileTextTest, utf16WithItsByteOrderMarkIsReadAsUtf16)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string text;
    };
    // The mark picks the byte order and gives no code point itself; an unpaired surrogate and a
    // final odd byte each become U+FFFD, and a later mark stays in the text as U+FEFF.
    const Case cases[] = {
        {"little-endian", std::string("\xFF\xFEU\0T\0\xE9\0\r\0\n\0", 12), U"UT\u00E9\r\n"},
        {"big-endian", std::string("\xFE\xFF\0U\0T\x20\xAC", 8), U"UT\u20AC"},
        {"only the mark", "\xFF\xFE", U""},
        {"surrogate pair", "\xFF\xFE\x3E\xD8\x8A\xDD", U"\U0001F98A"},
        {"unpaired high surrogate", std::string("\xFF\xFE\x3E\xD8x\0", 6), U"\uFFFDx"},
        {"unpaired low surrogate at the end", "\xFE\xFF\xDD\x8A", U"\uFFFD"},
        {"high surrogate as last unit", "\xFF\xFE\x3E\xD8", U"\uFFFD"},
        {"odd final byte",
            std::string("\xFF\xFE"
                        "a\0b",
                5),
            U"a\uFFFD"},
        {"NUL and byte-order mark inside", std::string("\xFF\xFE\0\0\xFF\xFE", 6),
            std::u32string {0, 0xFEFF}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(decodeFileText(row.bytes), row.text) << row.name;
        EXPECT_EQ(fileTextToUtf8(row.bytes), toUtf8(row.text)) << row.name;
    }
}

// Opening a UTF-8 file and saving it without an edit writes its exact bytes
// between the format's quotes, whatever characters it holds.
TEST(DocumentRoundTripTest, utf8FileSavedUneditedKeepsItsExactBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"byte-order mark at the start", "\xEF\xBB\xBFtext"},
        {"byte-order mark alone", "\xEF\xBB\xBF"},
        {"U+FEFF inside and at the end",
            "a\xEF\xBB\xBF"
            "b\xEF\xBB\xBF"},
        {"NUL", std::string("a\0b\0", 4)},
        {"lone CR, lone LF, CR LF", "a\rb\nc\r\n\n\r"},
        {"line and paragraph separators",
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9"},
        {"quotes of the format already there", "\"ab\"\r\n"},
        {"letters and emoji", "Zw\xC3\xB6lf \xF0\x9F\xA6\x8A \xE2\x82\xAC"},
        {"C1 controls and noncharacters", "\xC2\x80\xC2\x9F\xEF\xBF\xBE\xEF\xBF\xBF"},
        {"last code point", "\xF4\x8F\xBF\xBF"},
    };
    // decodeFileText followed by documentBytes must give the file's bytes back exactly inside the
    // quotes and CR LF, a leading byte-order mark included since decoding keeps it as U+FEFF.
    for (const Case& row : cases) {
        EXPECT_EQ(testing::documentBytes(decodeFileText(row.bytes)), "\"" + row.bytes + "\"\r\n")
            << row.name;
    }
}

TEST(DecodeFileTextTest, everyWindows1252ByteMapsToItsCodePoint)
{
    // The 0x80..0x9F block is where Windows-1252 differs from Latin-1; the five
    // undefined bytes keep their own values.
    const std::u32string expected = U"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030"
                                    U"\u0160\u2039\u0152\u008D\u017D\u008F"
                                    U"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122"
                                    U"\u0161\u203A\u0153\u009D\u017E\u0178";
    // The 32 bytes from 0x80 to 0x9F.
    std::string bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(decodeFileText(bytes), expected);

    std::string rest;
    std::u32string restExpected;
    // Every other byte value, NUL included, decodes to the code point of the same number, as in
    // Latin-1.
    for (int b = 0; b <= 0xFF; ++b) {
        if (b >= 0x80 && b <= 0x9F)
            continue;
        rest += static_cast<char>(b);
        restExpected += static_cast<char32_t>(b);
    }
    EXPECT_EQ(decodeFileText(rest), restExpected);
}

TEST(FileTextToUtf8Test, validBytesPassUnchangedAndWindows1252IsConverted)
{
    // Valid UTF-8, byte-order mark included, passes through unchanged; invalid input is converted
    // one byte at a time from Windows-1252.
    EXPECT_EQ(fileTextToUtf8("\xEF\xBB\xBF"
                             "a\xE2\x82\xAC\r\n"),
        "\xEF\xBB\xBF"
        "a\xE2\x82\xAC\r\n");
    EXPECT_EQ(fileTextToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(fileTextToUtf8("\x93q\x94"), "\xE2\x80\x9Cq\xE2\x80\x9D");
}

TEST(ToUtf8Test, encodesEachLengthAndReplacesWhatUtf8CannotCarry)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::string bytes;
    };
    // Code points that UTF-8 cannot carry, lone surrogates and values past 0x10FFFF, each become
    // the replacement character's three bytes.
    const Case cases[] = {
        {"one to four bytes", U"a\u00E9\u20AC\U0001F600", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"length boundaries", U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
            "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"lone high surrogate", std::u32string {U'a', char32_t {0xD800}, U'b'},
            "a\xEF\xBF\xBD"
            "b"},
        {"lone low surrogate", std::u32string {char32_t {0xDFFF}}, "\xEF\xBF\xBD"},
        {"above U+10FFFF", std::u32string {char32_t {0x110000}}, "\xEF\xBF\xBD"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(toUtf8(row.text), row.bytes) << row.name;
    }
}

// A text in pieces of any size, the widths of its characters mixed, encodes as
// the whole would, in pieces of at most kEncodedPiece bytes; and it stops when
// the one who takes the bytes says so.
TEST(EncodeUtf8Test, piecesEncodeAsTheirWholeTextAndStopWhenTold)
{
    std::u32string whole;
    // A lone surrogate, which UTF-8 cannot carry, included.
    const std::u32string letters = U"a\u00E9\u20AC\U0001F98A \r\n" + std::u32string(1, 0xD800);
    // Letters are cycled until there are 3 × kEncodedPiece code points; each takes at least one
    // byte, so the output needs at least three pieces and their limit is put to the test.
    for (std::size_t i = 0; whole.size() < 3 * kEncodedPiece; ++i)
        whole += letters[i % letters.size()];
    std::vector<std::u32string_view> pieces;
    const std::u32string_view rest(whole);
    // Pieces of 0, 1, 3, 7, 15 and so on code points: the first is empty and the last is what
    // remains, so piece ends fall at ever new places among mixed-width characters.
    for (std::size_t at = 0, size = 0; at < rest.size(); at += size, size = size * 2 + 1)
        pieces.push_back(rest.substr(at, size));

    std::string encoded;
    std::size_t largest = 0;
    // The taker keeps every piece and returns true, so encodeUtf8 runs to the end and returns
    // true.
    EXPECT_TRUE(encodeUtf8(pieces, [&](std::string_view piece) {
        encoded += piece;
        largest = std::max(largest, piece.size());
        return true;
    }));
    EXPECT_EQ(encoded, toUtf8(whole));
    // utf8Length must count the encoded bytes without encoding, the lone surrogate's replacement
    // included.
    EXPECT_EQ(utf8Length(pieces), encoded.size());
    EXPECT_LE(largest, kEncodedPiece);

    int taken = 0;
    // The taker accepts the first piece and refuses the second; encodeUtf8 must stop there and
    // return false, so it is called exactly twice.
    EXPECT_FALSE(encodeUtf8(pieces, [&taken](std::string_view) { return ++taken < 2; }));
    EXPECT_EQ(taken, 2);
}

TEST(Utf8RoundTripTest, everyScalarValueSurvives)
{
    std::u32string all;
    // Every scalar value: 0 to 0x10FFFF without the 2048 surrogates, 1,112,064 code points.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all += c;
    }
    const std::string bytes = toUtf8(all);
    EXPECT_TRUE(isValidUtf8(bytes));
    EXPECT_EQ(fromUtf8(bytes), all);
    EXPECT_EQ(decodeFileText(bytes), all);
    // A document of every scalar value saves as its exact UTF-8 bytes within the quotes and CR LF.
    EXPECT_EQ(testing::documentBytes(decodeFileText(bytes)), "\"" + bytes + "\"\r\n");
}

} // namespace
} // namespace glossmill
