/*
 * Tests parsePreferences against a table of file texts, the two writers against exact output, and
 * each writer's output read back through the parser. The parse table groups the accepted layouts,
 * the read failures, non-numbers read as 0, the text field's rules, and what may surround the
 * three fields. The round-trip table records, for each writer, the text that comes back. The saved
 * layout loses leading blanks and whatever follows a comma. The created layout cuts a text at its
 * first inner quote.
 */
#include "preferences/preferences_format.h"

#include "preferences/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace glossmill {

// gtest finds this PrintTo by argument-dependent lookup in the namespace of PreferenceValues, so a
// failing EXPECT_EQ on an optional record prints the three fields.
void PrintTo(const PreferenceValues& values, std::ostream* out)
{
    *out << values.mashCount << ", " << values.mashRatio << ", \"" << values.spaceSymbol << '"';
}

namespace {

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

struct ParseCase {
    const char* name;
    std::string fileText;
    std::optional<PreferenceValues> expected; // nullopt: a read failure
};

// In "text field ends at the line break", the number reader stops 23 at the CR and skips only
// blanks after it. The text field then meets the CR and reads empty, never reaching the quoted e.
// In "ends in blanks after second number", the same blank skip runs to the end of the input
// instead, which is a failure. In "unterminated quote read bare", the field runs from the quote to
// the comma, giving "ab with its quote.
const ParseCase kParseCases[] = {
    {"created layout", "13,4,\"e\"\r\n", PreferenceValues {13, 4, "e"}},
    {"saved layout, fields adjacent", " 13  4 e\r\n", PreferenceValues {13, 4, "e"}},
    // Padded to columns of 14: the second field at character 15, the text at 29.
    {"saved layout, 14-column padding", " 13" + blanks(11) + " 4" + blanks(12) + "e\r\n",
        PreferenceValues {13, 4, "e"}},
    {"negative numbers", "-5 -32768 e\r\n", PreferenceValues {-5, -32768, "e"}},
    {"range edges", "32767,-32768,\"e\"\r\n", PreferenceValues {32767, -32768, "e"}},
    {"fractions rounded half to even", "2.5,3.5,e\r\n", PreferenceValues {2, 4, "e"}},

    {"empty file", "", std::nullopt},
    {"only blanks and line breaks", "  \r\n \r\n", std::nullopt},
    {"ends after first number", "47", std::nullopt},
    {"ends after second number", "47,23", std::nullopt},
    {"ends in blanks after second number", " 47  23 ", std::nullopt},
    {"first field 40000", "40000,23,\"a\"\r\n", std::nullopt},
    {"first field -40000", "-40000,23,\"a\"\r\n", std::nullopt},
    {"second field out of range", "47,32768,\"a\"\r\n", std::nullopt},

    {"letters instead of a number", "abc,4,\"e\"\r\n", PreferenceValues {0, 4, "e"}},
    {"empty number field", ",4,\"e\"\r\n", PreferenceValues {0, 4, "e"}},
    {"digits then letters", "12abc,4,e\r\n", PreferenceValues {12, 4, "e"}},

    {"empty text before line break", " 47  23 \r\n", PreferenceValues {47, 23, ""}},
    {"blank text before line break", " 47  23    \r\n", PreferenceValues {47, 23, ""}},
    {"empty quoted text", "47,23,\"\"\r\n", PreferenceValues {47, 23, ""}},
    {"bare text stops at comma", " 1  2 x,y\r\n", PreferenceValues {1, 2, "x"}},
    {"bare text keeps trailing blanks", " 1  2 ab  \r\n", PreferenceValues {1, 2, "ab  "}},
    {"bare text keeps inner quotes", " 1  2 a\"b\r\n", PreferenceValues {1, 2, "a\"b"}},
    {"quoted text keeps blanks and commas", "1,2,\" a, b \"\r\n",
        PreferenceValues {1, 2, " a, b "}},
    {"quoted text spans a line break", "1,2,\"a\r\nb\"\r\n", PreferenceValues {1, 2, "a\r\nb"}},
    {"unterminated quote read bare", "1,2,\"ab,c\r\n", PreferenceValues {1, 2, "\"ab"}},
    {"text up to end of file", "1,2,e", PreferenceValues {1, 2, "e"}},
    {"UTF-8 text", "1,2,\"\xC3\xA9\xE2\x82\xAC\"\r\n",
        PreferenceValues {1, 2, "\xC3\xA9\xE2\x82\xAC"}},

    {"what follows the third field is ignored", "1,2,\"e\",99999,junk\r\nmore\r\n",
        PreferenceValues {1, 2, "e"}},
    {"numbers on lines of their own", "\r\n47\r\n\r\n23,\"e\"\r\n", PreferenceValues {47, 23, "e"}},
    {"text field ends at the line break", "47\r\n23\r\n\"e\"\r\n", PreferenceValues {47, 23, ""}},
    {"LF line end", " 47  23 e\n", PreferenceValues {47, 23, "e"}},
    {"tabs as separators", "47\t23\te\r\n", PreferenceValues {47, 23, "e"}},
    {"blanks around commas", "12 , 4 , e\r\n", PreferenceValues {12, 4, "e"}},
    {"byte-order mark skipped",
        "\xEF\xBB\xBF"
        "13,4,\"e\"\r\n",
        PreferenceValues {13, 4, "e"}},
};

TEST(ParsePreferencesTest, readsEachCase)
{
    for (const ParseCase& row : kParseCases) {
        EXPECT_EQ(parsePreferences(row.fileText), row.expected) << row.name;
    }
}

TEST(CreatedLayoutTest, defaultsGiveTheElevenBytes)
{
    const std::string expected = {0x34, 0x37, 0x2C, 0x32, 0x33, 0x2C, 0x22, 0x61, 0x22, 0x0D, 0x0A};
    // A record made with no values takes all three fields from the defaults in settings.h.
    EXPECT_EQ(createdLayout(PreferenceValues {}), expected);
}

// One set of defaults: the record the program starts with, before any file is
// read, is the one a missing file gives, and its whole-word count is the box's.
TEST(CreatedLayoutTest, aRecordMadeWithNoValuesHoldsTheDefaults)
{
    // Settings and PreferenceValues each carry their own initializers; this checks that the stored
    // three agree and that the word count matches kStartWordCount.
    const Settings settings;
    EXPECT_EQ((PreferenceValues {settings.mashCount, settings.mashRatio, settings.spaceSymbol}),
        PreferenceValues {});
    EXPECT_EQ(settings.wordCount, 13);
}

TEST(CreatedLayoutTest, negativeNumbersCarryAMinus)
{
    EXPECT_EQ(createdLayout(PreferenceValues {-5, -32768, "e"}), "-5,-32768,\"e\"\r\n");
}

TEST(SavedLayoutTest, signPositionDigitsAndOneBlankPerNumber)
{
    // Each number gets a sign position, a blank when non-negative, and one trailing blank: 13
    // gives " 13 " and 4 gives " 4 ". The text follows directly, even when empty.
    EXPECT_EQ(savedLayout(PreferenceValues {13, 4, "e"}), " 13  4 e\r\n");
    EXPECT_EQ(savedLayout(PreferenceValues {0, 0, ""}), " 0  0 \r\n");
}

TEST(SavedLayoutTest, negativeNumberStartsTheLine)
{
    // A minus takes the sign position, so the line starts with it; the parser reads it as the
    // first number's sign.
    const std::string line = savedLayout(PreferenceValues {-5, 4, "e"});
    EXPECT_EQ(line, "-5  4 e\r\n");
}

struct RoundTripCase {
    const char* name;
    PreferenceValues values;
    std::string savedReadsBack; // the text after savedLayout and parsePreferences
    std::string createdReadsBack; // the text after createdLayout and parsePreferences
};

// In "comma in text", the saved line " 1  2 x,y" gives back x, since a bare text stops at a comma,
// while the quotes keep x,y whole. In "blanks only", the saved text is skipped as blanks up to the
// CR and reads empty.
const RoundTripCase kRoundTripCases[] = {
    {"plain", {13, 4, "e"}, "e", "e"},
    {"negative", {-5, 4, "e"}, "e", "e"},
    {"range edges", {-32768, 32767, "a"}, "a", "a"},
    {"zeros", {0, 0, "a"}, "a", "a"},
    {"comma in text", {1, 2, "x,y"}, "x", "x,y"},
    {"leading blanks", {1, 2, "  lead"}, "lead", "  lead"},
    {"trailing blanks", {1, 2, "trail  "}, "trail  ", "trail  "},
    {"inner blank", {1, 2, "a b"}, "a b", "a b"},
    {"empty text", {1, 2, ""}, "", ""},
    {"blanks only", {1, 2, "   "}, "", "   "},
    {"leading quote", {1, 2, "\"q"}, "\"q", ""},
    {"non-ASCII", {1, 2, "\xC3\xA9\xE2\x82\xAC"}, "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
};

TEST(PreferencesRoundTripTest, numbersAlwaysComeBackAndTextAsFarAsTheLayoutCarriesIt)
{
    for (const RoundTripCase& row : kRoundTripCases) {
        const PreferenceValues& in = row.values;
        // The numbers must come back exactly from both layouts; only the text takes the row's
        // expectation.
        EXPECT_EQ(parsePreferences(savedLayout(in)),
            (PreferenceValues {in.mashCount, in.mashRatio, row.savedReadsBack}))
            << "saved: " << row.name;
        EXPECT_EQ(parsePreferences(createdLayout(in)),
            (PreferenceValues {in.mashCount, in.mashRatio, row.createdReadsBack}))
            << "created: " << row.name;
    }
}

} // namespace
} // namespace glossmill
