#include "documentbox/box_text.h"

#include "engine/testing/scripted_draws.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using testing::printable;

TEST(BoxTextTest, everyCodePointCrossesToTheWidgetAndBack)
{
    const std::u32string texts[] = {U"", U"\uFEFFstarts with a byte-order mark", U"a\uFEFF\uFEFF",
        U"👋🏽 \U0010FFFF\u00A0\u2028", std::u32string(U"nul\0", 4)};
    for (const std::u32string& text : texts) {
        const QString shown = toQString(text);
        EXPECT_EQ(fromQString(shown), text) << printable(text);
        EXPECT_EQ(codePointCount(shown), static_cast<std::int32_t>(text.size())) << printable(text);
    }
    // No file holds a lone surrogate; one typed or pasted stays one character.
    EXPECT_EQ(fromQString(QString(QChar(0xD83D)) + u'x'), U"\uFFFDx");
    EXPECT_EQ(codePointCount(QString(QChar(0xDC00))), 1);
}

std::u32string joinedParagraphs(const BoxLines& lines)
{
    std::u32string text;
    qsizetype at = 0;
    for (const Paragraph& p : lines.paragraphs) {
        text += breakCharacters(p.breakBefore);
        text += fromQString(QStringView(lines.text).mid(at, p.boxLength));
        at += p.boxLength + 1;
    }
    return text;
}

TEST(BoxTextTest, breaksEndParagraphsEachOfItsOwnKind)
{
    struct Row {
        std::u32string text;
        std::vector<BreakKind> breaks;
    };
    const Row rows[] = {
        {U"one", {}}, {U"a\r\nb", {BreakKind::CrLf}},
        {U"a\r\r\nb\n\r", {BreakKind::Cr, BreakKind::CrLf, BreakKind::Lf, BreakKind::Cr}},
        {U"\n\u2029\uFDD0\uFDD1",
            {BreakKind::Lf, BreakKind::ParagraphSeparator, BreakKind::Fdd0, BreakKind::Fdd1}},
        {U"x\u2028y", {}}, // a line separator stays inside its paragraph
    };
    for (const Row& row : rows) {
        const BoxLines lines = layOutForBox(row.text);
        ASSERT_EQ(lines.paragraphs.size(), row.breaks.size() + 1) << printable(row.text);
        for (std::size_t k = 1; k < lines.paragraphs.size(); ++k)
            EXPECT_EQ(lines.paragraphs[k].breakBefore, row.breaks[k - 1]) << printable(row.text);
        EXPECT_EQ(joinedParagraphs(lines), row.text) << printable(row.text);
    }
}

TEST(BoxTextTest, longParagraphsEndInSoftBreaksAfterTheirLastSpace)
{
    struct Row {
        const char* name;
        std::u32string text;
        std::vector<std::int32_t> lengths;
    };
    const std::u32string run(20'000, U'x');
    std::u32string words;
    while (words.size() < 10'000)
        words += U"word ";
    const Row rows[] = {
        {"no break opportunity", run, {kSoftBreakLength, kSoftBreakLength, 20'000 - 16'384}},
        {"words", words, {kSoftBreakLength - 2, 10'000 - kSoftBreakLength + 2}},
        {"emoji", std::u32string(9'000, U'👋'), {kSoftBreakLength, 9'000 - kSoftBreakLength}},
    };
    for (const Row& row : rows) {
        const BoxLines lines = layOutForBox(row.text);
        ASSERT_EQ(lines.paragraphs.size(), row.lengths.size()) << row.name;
        for (std::size_t k = 0; k < row.lengths.size(); ++k) {
            EXPECT_EQ(lines.paragraphs[k].exactLength, row.lengths[k]) << row.name << " " << k;
            EXPECT_EQ(lines.paragraphs[k].breakBefore, k == 0 ? BreakKind::None : BreakKind::Soft)
                << row.name;
        }
        EXPECT_EQ(joinedParagraphs(lines), row.text) << row.name;
    }
}

// The box lays out a text held in blocks a piece at a time: wherever the pieces
// end (between the CR and the LF of a pair, before a lone CR's next character,
// inside a line that takes a soft break), the lines are those of the whole.
TEST(BoxTextTest, aTextInPiecesIsLaidOutAsTheWholeWhereverThePiecesEnd)
{
    std::u32string words;
    while (words.size() < 9'000)
        words += U"word ";
    const struct {
        const char* name;
        std::u32string text;
    } rows[] = {
        {"CR LF", U"ab\r\ncd"},
        {"lone CR then a letter", U"ab\rcd"},
        {"CR at the end", U"ab\r"},
        {"CR CR LF", U"a\r\r\nb"},
        {"emoji", U"a\U0001F98A\r\n\U0001F98Ab"},
        {"soft break after the last space", words},
        {"soft break without a space", std::u32string(9'000, U'x')},
    };
    for (const auto& row : rows) {
        const BoxLines whole = layOutForBox(row.text);
        const std::u32string_view text(row.text);
        // Every split in two, with an empty piece among them; long texts at a
        // few places, around the soft break among them.
        std::vector<std::size_t> splits;
        for (std::size_t at = 0; at <= text.size(); at += text.size() > 100 ? 997 : 1)
            splits.push_back(at);
        if (text.size() > 100)
            splits.insert(splits.end(), {8'188, 8'191, 8'192, 8'193});
        for (const std::size_t at : splits) {
            const std::u32string_view pieces[]
                = {text.substr(0, at), std::u32string_view(), text.substr(at)};
            const BoxLines split = layOutForBox(pieces);
            EXPECT_EQ(split.text, whole.text) << row.name << " split at " << at;
            EXPECT_EQ(split.paragraphs, whole.paragraphs) << row.name << " split at " << at;
        }
    }
}

} // namespace
} // namespace glossmill
