/*
 * Tests ParagraphIndex, which holds a list of paragraphs, each with two lengths and the break
 * before it. The index answers the count, each paragraph's exact start, the total exact length,
 * whether all breaks share one length, and whether all text is in the BMP. It also maps every
 * exact position to a paragraph place. A fixed text with every break kind pins these answers by
 * hand. Random lists are then checked against placesByLayout for locate and against a plain vector
 * that takes the same replace edits.
 */
#include "documentbox/paragraph_index.h"

#include "documentbox/testing/paragraph_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace glossmill {
namespace {

using testing::paragraphTable;

// Where each exact position falls, found by laying the paragraphs out one after
// the other: a paragraph's end belongs to it unless a soft break follows.
std::vector<ParagraphPlace> placesByLayout(const std::vector<Paragraph>& paragraphs)
{
    std::vector<ParagraphPlace> places;
    for (std::size_t k = 0; k < paragraphs.size(); ++k) {
        const Paragraph& p = paragraphs[k];
        const bool softAfter
            = k + 1 < paragraphs.size() && paragraphs[k + 1].breakBefore == BreakKind::Soft;
        // The bound is inclusive, so a paragraph offers exactLength + 1 offsets. Its end offset is
        // dropped only when a soft break follows, because that position is the next paragraph's
        // offset 0.
        for (std::int32_t offset = 0; offset <= p.exactLength; ++offset) {
            if (offset < p.exactLength || !softAfter)
                places.push_back({static_cast<std::int32_t>(k), offset});
        }
        // A CR LF break has two characters, so one position lies inside it. That position is
        // marked with the third field on the earlier paragraph's end.
        if (k + 1 < paragraphs.size() && paragraphs[k + 1].breakBefore == BreakKind::CrLf)
            places.push_back({static_cast<std::int32_t>(k), p.exactLength, true});
    }
    return places;
}

// abc CR LF de CR (empty) LF f👋g <soft> hi U+2029 j
const std::vector<Paragraph> kMixed
    = {{3, 3, BreakKind::None}, {2, 2, BreakKind::CrLf}, {0, 0, BreakKind::Cr},
        {4, 3, BreakKind::Lf}, {2, 2, BreakKind::Soft}, {1, 1, BreakKind::ParagraphSeparator}};

TEST(ParagraphIndexTest, locatesEveryPositionOfMixedBreaks)
{
    const ParagraphIndex index = paragraphTable(kMixed);
    // Paragraph lengths 3+2+0+3+2+1 give 11, and the breaks CR LF 2, CR 1, LF 1, soft 0 and U+2029
    // 1 give 5, so the total is 16.
    ASSERT_EQ(index.exactLength(), 16);
    struct Row {
        std::int32_t position;
        ParagraphPlace place;
    };
    const Row rows[] = {
        {0, {0, 0}},
        {3, {0, 3}}, // before the CR LF
        {4, {0, 3, true}}, // between its CR and LF
        {5, {1, 0}},
        {8, {2, 0}}, // the empty paragraph between CR and LF
        {9, {3, 0}},
        {12, {4, 0}}, // a soft break belongs to the paragraph after it
        {14, {4, 2}},
        {16, {5, 1}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(index.locate(row.position), row.place) << "position " << row.position;
    // Each start is the previous start plus that paragraph's length plus the next break. For
    // example, 9 + 3 + 0 for the soft break gives 12, and 12 + 2 + 1 gives 15.
    const std::int32_t starts[] = {0, 5, 8, 9, 12, 15};
    for (std::int32_t k = 0; k < index.count(); ++k)
        EXPECT_EQ(index.exactStart(k), starts[k]) << "paragraph " << k;
}

TEST(ParagraphIndexTest, walksFromEitherEndAgreeWithTheLayout)
{
    std::mt19937 rng(7);
    const BreakKind kinds[] = {BreakKind::CrLf, BreakKind::Cr, BreakKind::Lf,
        BreakKind::ParagraphSeparator, BreakKind::Fdd0, BreakKind::Fdd1, BreakKind::Soft};
    for (int round = 0; round < 200; ++round) {
        std::vector<Paragraph> paragraphs(1 + rng() % 12);
        for (std::size_t k = 0; k < paragraphs.size(); ++k) {
            const auto exact = static_cast<std::int32_t>(rng() % 5);
            // The first length equals exact, or exact + 1 on a coin flip when exact is above zero.
            // So an empty paragraph never gets a larger first length, while others sometimes do.
            paragraphs[k] = {exact + static_cast<std::int32_t>(rng() % 2) * std::min(exact, 1),
                exact, k == 0 ? BreakKind::None : kinds[rng() % std::size(kinds)]};
        }
        const ParagraphIndex index = paragraphTable(paragraphs);
        const std::vector<ParagraphPlace> places = placesByLayout(paragraphs);
        // Every exact position from 0 through the end, inclusive, has exactly one place.
        ASSERT_EQ(static_cast<std::int32_t>(places.size()), index.exactLength() + 1);
        for (std::size_t p = 0; p < places.size(); ++p)
            ASSERT_EQ(index.locate(static_cast<std::int32_t>(p)), places[p])
                << "round " << round << ", position " << p;
    }
}

TEST(ParagraphIndexTest, knowsWhenAllBreaksHaveOneLength)
{
    struct Row {
        const char* name;
        std::vector<Paragraph> paragraphs;
        std::int32_t common;
        bool inBmp;
    };
    const Row rows[] = {
        {"no break", {{5, 5}}, 1, true},
        {"crlf only", {{1, 1}, {1, 1, BreakKind::CrLf}, {0, 0, BreakKind::CrLf}}, 2, true},
        {"lf and cr", {{1, 1}, {1, 1, BreakKind::Lf}, {0, 0, BreakKind::Cr}}, 1, true},
        {"crlf and lf", {{1, 1}, {1, 1, BreakKind::CrLf}, {0, 0, BreakKind::Lf}}, 0, true},
        {"soft break", {{1, 1}, {1, 1, BreakKind::Soft}}, 0, true},
        {"emoji", {{2, 1}, {1, 1, BreakKind::Lf}}, 1, false},
    };
    for (const Row& row : rows) {
        const ParagraphIndex index = paragraphTable(row.paragraphs);
        EXPECT_EQ(index.commonBreakLength(), row.common) << row.name;
        EXPECT_EQ(index.allInBmp(), row.inBmp) << row.name;
    }
}

TEST(ParagraphIndexTest, replacingKeepsTheCountsOfWhatRemains)
{
    ParagraphIndex index = paragraphTable(kMixed);
    // The emoji paragraph and the soft break go; a CR LF paragraph comes in.
    const std::vector<Paragraph> replacement = {{2, 2, BreakKind::CrLf}};
    // This removes paragraphs 3 and 4 and leaves {3,None}, {2,CrLf}, {0,Cr}, {2,CrLf},
    // {1,ParagraphSeparator}.
    index.replace(3, 2, replacement);
    EXPECT_EQ(index.count(), 5);
    EXPECT_TRUE(index.allInBmp());
    EXPECT_EQ(index.exactLength(), 3 + 2 + 2 + 1 + 0 + 2 + 2 + 1 + 1);
    EXPECT_EQ(index[3], replacement.front());
    // Four paragraphs from index 1 go, leaving {3,None} then {4,CrLf}. The only break left is CR
    // LF, so the common length is 2.
    index.replace(1, 4, std::vector<Paragraph> {{4, 4, BreakKind::CrLf}});
    EXPECT_EQ(index.commonBreakLength(), 2);
    EXPECT_EQ(index.exactLength(), 3 + 2 + 4);
}

// Thousands of paragraphs, so that edits cut and merge the index's chunks: after
// every edit the index answers as the plain list of paragraphs does.
TEST(ParagraphIndexTest, agreesWithAPlainListThroughEditsOfEverySize)
{
    std::mt19937 rng(11);
    const BreakKind kinds[] = {BreakKind::CrLf, BreakKind::Cr, BreakKind::Lf, BreakKind::Soft};
    auto randomParagraph = [&] {
        const auto exact = static_cast<std::int32_t>(rng() % 4);
        return Paragraph {exact + static_cast<std::int32_t>(rng() % 2) * std::min(exact, 1), exact,
            kinds[rng() % std::size(kinds)]};
    };
    // The list starts with one default paragraph, matching what a default-constructed index is
    // expected to hold.
    std::vector<Paragraph> list(1);
    ParagraphIndex index;
    for (int round = 0; round < 400; ++round) {
        const auto size = static_cast<std::int32_t>(list.size());
        const std::int32_t first = static_cast<std::int32_t>(rng() % static_cast<unsigned>(size));
        // Every tenth round edits up to 2000 paragraphs at once, so chunks are cut and merged. The
        // other rounds make small edits of up to 3.
        const std::uint32_t scale = round % 10 == 0 ? 2000 : 4;
        const std::int32_t removed = std::min<std::int32_t>(
            size - first, static_cast<std::int32_t>(rng() % scale) + (first == 0 ? 1 : 0));
        std::vector<Paragraph> replacement(rng() % scale + (first == 0 ? 1 : 0));
        for (Paragraph& p : replacement)
            p = randomParagraph();
        // Paragraph 0 never has a break before it, so a new first paragraph has its break cleared.
        if (first == 0)
            replacement.front().breakBefore = BreakKind::None;
        index.replace(first, removed, replacement);
        list.erase(list.begin() + first, list.begin() + first + removed);
        list.insert(list.begin() + first, replacement.begin(), replacement.end());

        ASSERT_EQ(index.count(), static_cast<std::int32_t>(list.size())) << "round " << round;
        std::int32_t start = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Starts are rebuilt from breaks and lengths alone, with no break counted before
            // paragraph 0.
            start += breakLength(list[k].breakBefore);
            ASSERT_EQ(index[static_cast<std::int32_t>(k)], list[k]) << "round " << round;
            ASSERT_EQ(index.exactStart(static_cast<std::int32_t>(k)), start)
                << "round " << round << ", paragraph " << k;
            start += list[k].exactLength;
        }
        ASSERT_EQ(index.exactLength(), start) << "round " << round;
        // Checking every position is costly with thousands of paragraphs, so locate is compared
        // only every twentieth round.
        if (round % 20 == 0) {
            const std::vector<ParagraphPlace> places = placesByLayout(list);
            for (std::size_t p = 0; p < places.size(); ++p)
                ASSERT_EQ(index.locate(static_cast<std::int32_t>(p)), places[p])
                    << "round " << round << ", position " << p;
        }
    }
}

} // namespace
} // namespace glossmill
