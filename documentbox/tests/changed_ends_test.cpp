/*
 * Tests ChangedEnds, which follows a text under edits as two ranges: a changed head and a changed
 * tail, each with its length before and after the edits. Once an edit touches both ranges, it
 * folds them into the whole text. Fixed rows check which end each edit joins and the running
 * length. Random rounds check that whatever lies between the ranges is still the old text,
 * shifted.
 */
#include "documentbox/changed_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace glossmill {
namespace {

// One std::string::replace: removed characters from at, then inserted in their place.
struct Edit {
    std::int32_t at;
    std::int32_t removed;
    std::string inserted;
};

// The text between the two changed ranges must be the old text between them.
void expectUnchangedMiddle(
    const std::string& before, const std::string& after, const ChangedEnds& changes)
{
    // What neither range covers; overlapping ranges would make it negative, which the next
    // assertion stops.
    const auto middle
        = static_cast<std::int32_t>(before.size()) - changes.start().before - changes.end().before;
    ASSERT_GE(middle, 0);
    ASSERT_EQ(static_cast<std::int32_t>(after.size()) - changes.start().after - changes.end().after,
        middle);
    // The unchanged middle starts at the head's after length in the new text and at its before
    // length in the old one.
    EXPECT_EQ(after.substr(static_cast<std::size_t>(changes.start().after),
                  static_cast<std::size_t>(middle)),
        before.substr(
            static_cast<std::size_t>(changes.start().before), static_cast<std::size_t>(middle)));
}

// Tells the tracker of the edit and applies the same edit to the string, so both describe one
// text.
std::string applied(std::string text, ChangedEnds& changes, const Edit& edit)
{
    changes.replace(edit.at, edit.removed, static_cast<std::int32_t>(edit.inserted.size()));
    return text.replace(
        static_cast<std::size_t>(edit.at), static_cast<std::size_t>(edit.removed), edit.inserted);
}

TEST(ChangedEndsTest, editsNearEitherEndJoinThatEnd)
{
    struct Row {
        const char* name;
        std::vector<Edit> edits;
        ChangedEnds::Range start;
        ChangedEnds::Range end;
        bool whole;
    };
    const std::string text(100, '.');
    // Traced on 100 dots. Removing 4 at 90 makes the tail 10 long before (90 to 100) and 6 after.
    // In the move row, removing 2 at 95 gives the tail {5, 3} and inserting "ab" at 10 gives the
    // head {10, 12}. The third edit removes 87 from 11 into the tail, so the whole text is one
    // range: 100 before, 100 - 2 + 2 - 87 = 13 after.
    const Row rows[] = {
        {"nothing", {{5, 0, ""}}, {}, {}, false},
        {"insert at 3", {{3, 0, "ab"}}, {3, 5}, {}, false},
        {"cut near the end", {{90, 4, ""}}, {}, {10, 6}, false},
        {"paste at the end", {{100, 0, "xyz"}}, {}, {0, 3}, false},
        {"move from end to start", {{95, 2, ""}, {10, 0, "ab"}}, {10, 12}, {5, 3}, false},
        {"edit reaching both ranges", {{95, 2, ""}, {10, 0, "ab"}, {11, 87, ""}}, {100, 13}, {},
            true},
    };
    for (const Row& row : rows) {
        // Each row starts from a tracker for an unedited text of 100.
        ChangedEnds changes(100);
        std::string after = text;
        for (const Edit& edit : row.edits)
            after = applied(after, changes, edit);
        EXPECT_EQ(changes.start(), row.start) << row.name;
        EXPECT_EQ(changes.end(), row.end) << row.name;
        EXPECT_EQ(changes.whole(), row.whole) << row.name;
        // length follows the current text, whichever ranges the edits landed in.
        EXPECT_EQ(changes.length(), static_cast<std::int32_t>(after.size())) << row.name;
    }
}

TEST(ChangedEndsTest, theMiddleIsAlwaysTheOldTextShifted)
{
    std::mt19937 rng(12);
    for (int round = 0; round < 300; ++round) {
        std::string before;
        for (std::size_t n = 20 + rng() % 200; before.size() < n;)
            before += static_cast<char>('a' + rng() % 26);
        std::string after = before;
        ChangedEnds changes(static_cast<std::int32_t>(before.size()));
        for (int e = 0; e < 30; ++e) {
            const auto length = static_cast<std::int32_t>(after.size());
            // Mostly near the ends, as a cut-up edits, sometimes anywhere.
            const auto reach = static_cast<std::int32_t>(rng() % 4 == 0 ? length + 1 : 8);
            // Within 8 of an end most of the time, anywhere one time in four; min keeps the
            // modulus no larger than the number of positions.
            auto at = static_cast<std::int32_t>(
                rng() % static_cast<unsigned>(std::min(reach, length + 1)));
            // Mirrored half the time so the tail range gets edits as often as the head.
            if (rng() % 2)
                at = length - at;
            // Capped at length - at, so an edit never runs past the end of the text.
            const std::int32_t removed = static_cast<std::int32_t>(rng() % 4) % (length - at + 1);
            after = applied(after, changes,
                {at, removed, std::string(rng() % 4, static_cast<char>('A' + e % 26))});
            // Widening by unchanged code points keeps the middle the old text too.
            if (rng() % 8 == 0 && !changes.whole()
                && changes.start().after + changes.end().after < changes.length())
                changes.widenStart(1);
        }
        // Each round makes 30 edits, some widening, before the middle is checked against the old
        // text.
        ASSERT_EQ(changes.length(), static_cast<std::int32_t>(after.size()));
        expectUnchangedMiddle(before, after, changes);
        // FAIL returns from the test, so the first failing round ends it and names its number.
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

} // namespace
} // namespace glossmill
