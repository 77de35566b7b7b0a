// How a one-line box puts a text of several lines on one line, and where the
// cursor ends up.
#include "widgets/one_line_box.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace glossmill {
namespace {

// One row of input text and cursor, with the text and cursor that joinLines should leave.
struct Joining {
    const char* name;
    const char16_t* text;
    int cursor;
    const char16_t* joined;
    int joinedCursor;
};

// Prints just the row's name, so a failure names the case instead of dumping the UTF-16 pointers.
void PrintTo(const Joining& row, std::ostream* out)
{
    *out << row.name;
}

class JoinLinesTest : public ::testing::TestWithParam<Joining> { };

TEST_P(JoinLinesTest, leavesNoLineBreakAndKeepsTheCursorsPlace)
{
    const Joining& row = GetParam();
    QString text = QString::fromUtf16(row.text);
    int cursor = row.cursor;

    // Both arguments are changed in place.
    joinLines(text, cursor);

    EXPECT_EQ(text, QString::fromUtf16(row.joined));
    EXPECT_EQ(cursor, row.joinedCursor);
}

// In crLfInsideIsOneBlank the cursor starts at 6, the end of "12\r\n34". The two-character break
// becomes one blank, so the cursor moves to 5. In runOfBreaksIsOneBlank the cursor starts at 6,
// just before b. The five break characters become one blank, so the cursor moves to 6 − 4 = 2.
INSTANTIATE_TEST_SUITE_P(Texts, JoinLinesTest,
    ::testing::Values(Joining {"oneLineStaysAsItIs", u"1 2", 1, u"1 2", 1},
        Joining {"lineFeedInside", u"12\n34", 5, u"12 34", 5},
        Joining {"crLfInsideIsOneBlank", u"12\r\n34", 6, u"12 34", 5},
        Joining {"runOfBreaksIsOneBlank", u"a\r\n\r\n\nb", 6, u"a b", 2},
        Joining {"cursorBeforeARunStaysBeforeTheBlank", u"a\r\nb", 1, u"a b", 1},
        Joining {"cursorInsideARunGoesAfterTheBlank", u"a\r\nb", 2, u"a b", 2},
        Joining {"breaksAtTheEndGo", u"x\r\n", 3, u"x", 1},
        Joining {"breaksAtTheStartGo", u"\n\r12", 0, u"12", 0},
        Joining {"onlyBreaks", u"\r\n", 2, u"", 0},
        Joining {"everyKindOfLineBreak",
            u"a\vb\fc\x0085"
            u"d\x2028"
            u"e\x2029"
            u"f",
            11, u"a b c d e f", 11}),
    [](const ::testing::TestParamInfo<Joining>& row) { return std::string(row.param.name); });

} // namespace
} // namespace glossmill
