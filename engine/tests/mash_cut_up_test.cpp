#include "engine/cut_up.h"

#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using testing::pickDraws;
using testing::printable;
using testing::ScriptedState;

const std::u32string kAlphabet = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The draws of one pass, in order: steps 2 and 3 (big picks), 4 (small pick),
// 5 (big pick) and 6 (small pick).
struct MashPassCase {
    const char* name;
    std::int16_t ratio;
    std::vector<double> draws;
    std::u32string expected;
    std::int32_t caret;
};

TEST(MashCutUpTest, onePassMovesThreeChunks)
{
    const auto worked = pickDraws({{1, 10}, {1, 5}, {2, 1}, {1, 3}, {1, 1}});
    const MashPassCase cases[] = {
        // QR goes to 5, CDEQ to 19, BRFG to the start.
        {"workedExample", 4, worked, U"BRFGAHIJKLMNOPSTUVWCDEQXYZ", 4},
        {"ratioAboveFirstPickMovesNothingFirst", 11, worked, U"BNOPQRSTUVWACDEFGHIJKLMXYZ", 11},
        {"ratioOne", 1, worked, U"BADEQRSTUVWXYZFGHIJKLMCNOP", 1},
        // A ratio below 1 runs as 1 does.
        {"ratioZeroRunsAsOne", 0, worked, U"BADEQRSTUVWXYZFGHIJKLMCNOP", 1},
        {"negativeRatioRunsAsOne", -3, worked, U"BADEQRSTUVWXYZFGHIJKLMCNOP", 1},
        // Ratio 1 and a first pick of L - 1 leave one character, A, in front of
        // the draw of step 3; the chunk goes back to the end of that short text.
        {"oneCharacterBeforeFirstPaste", 1, pickDraws({{1, 25}, {7, 3000}, {2, 1}, {1, 3}, {1, 1}}),
            U"BADEFGHIJKLMNOPQRSTUVWCXYZ", 1},
        // A ratio of at least L - 1 and a small pick of 1 in step 4 leave A alone
        // in front of the draw of step 5; the chunk is pasted in front of it.
        {"oneCharacterBeforeSecondPaste", 25,
            pickDraws({{1, 10}, {1, 5}, {1, 1}, {4, 3000}, {1, 1}}), U"CDEFGHIJKLMNOPQRSTUVWXYZAB",
            25},
        {"hugeRatioRunsChunksToTheEnd", 32767,
            pickDraws({{1, 10}, {1, 5}, {1, 1}, {4, 3000}, {1, 1}}), U"CDEFGHIJKLMNOPQRSTUVWXYZAB",
            25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditBuffer buffer(kAlphabet);
        MemoryClipboard clipboard;
        ScriptedState s(c.draws);
        mashCutUp(buffer, clipboard, 0, c.ratio, s.state);
        EXPECT_EQ(printable(buffer.text()), printable(c.expected));
        EXPECT_EQ(buffer.selectionStart(), c.caret);
        EXPECT_EQ(buffer.selectionLength(), 0);
        EXPECT_EQ(clipboard.getText(), U"");
        EXPECT_EQ(s.state.passIndex, 1);
        // Five draws, each a single random() call, even those in front of one character.
        EXPECT_EQ(s.drawsTaken(), 10u);
    }
}

} // namespace
} // namespace glossmill
