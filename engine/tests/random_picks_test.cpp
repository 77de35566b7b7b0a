/*
 * Tests how uniform draws become picks. CutUpState::random turns two draws into a small pick from
 * 1 to 10 and a big pick from 1 to 3333, and drawBelowLength repeats that until the big pick lies
 * inside a text. Scripted sources feed exact draws and count them, so a test can fix both the
 * picks and the number of draws a call used. The clock-mixed source is checked for range coverage
 * and fresh output, and the seeded source for fixed output that depends on the seed.
 */
#include "engine/random_picks.h"

#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace glossmill {
namespace {

using testing::pickDraws;
using testing::ScriptedState;
using testing::ScriptedUniformSource;

// Fixed clock readings, so every reseed sees the same value; the two readings differ by one.
std::uint64_t frozenClock()
{
    return 42;
}

std::uint64_t otherFrozenClock()
{
    return 43;
}

TEST(RandomPicksTest, extremeDrawsGiveExtremePicks)
{
    // The largest double below 1.0. Each random() call uses two draws, small pick first, so 0.0
    // gives the lowest picks and this value gives the highest.
    const double belowOne = std::nextafter(1.0, 0.0);
    ScriptedState s({0.0, 0.0, belowOne, belowOne});
    s.state.random();
    EXPECT_EQ(s.state.picks.smallPick, 1.0f);
    EXPECT_EQ(s.state.picks.bigPick, 1.0f);
    s.state.random();
    EXPECT_EQ(s.state.picks.smallPick, 10.0f);
    EXPECT_EQ(s.state.picks.bigPick, 3333.0f);
}

TEST(RandomPicksTest, scriptingDrawsGiveEveryPickExactly)
{
    // Covers every big pick once, with the small pick cycling through 1 to 10 alongside, so
    // pickDraws must produce an exact draw for each value.
    for (int big = 1; big <= 3333; ++big) {
        const int small = 1 + big % 10;
        ScriptedState s(pickDraws({{small, big}}));
        s.state.random();
        ASSERT_EQ(s.state.picks.smallPick, static_cast<float>(small)) << small << "," << big;
        ASSERT_EQ(s.state.picks.bigPick, static_cast<float>(big)) << small << "," << big;
    }
}

TEST(RandomPicksTest, scriptedSourceCyclesAndCounts)
{
    // After the script runs out, the source starts again from its first value, and drawsTaken
    // counts every draw made.
    ScriptedUniformSource source({0.25, 0.5});
    EXPECT_EQ(source.next(), 0.25);
    EXPECT_EQ(source.next(), 0.5);
    EXPECT_EQ(source.next(), 0.25);
    EXPECT_EQ(source.drawsTaken(), 3u);
    EXPECT_THROW(ScriptedUniformSource({}), std::invalid_argument);
}

struct DrawCase {
    const char* name;
    std::int32_t length;
    std::vector<double> draws;
    float smallPick;
    float bigPick;
    std::size_t drawsTaken;
};

TEST(DrawBelowLengthTest, drawsUntilBigPickLiesInsideText)
{
    // Each pair costs two draws. With length 2, big picks 3333 and 2 are refused and 1 is kept on
    // the third call, so 6 draws are taken. Below length 2, one call is made and the big pick
    // becomes the length itself.
    const DrawCase cases[] = {
        {"twoCharactersWaitForPickOne", 2, pickDraws({{4, 3333}, {5, 2}, {6, 1}}), 6, 1, 6},
        {"pickEqualToLengthIsRefused", 5, pickDraws({{1, 5}, {2, 4}}), 2, 4, 4},
        {"longTextTakesFirstPick", 3334, pickDraws({{3, 3333}}), 3, 3333, 2},
        {"pickJustBelowLengthTaken", 3333, pickDraws({{3, 3333}, {7, 3332}}), 7, 3332, 4},
        // Fewer than two characters: one call, and the pick is the end of the text.
        {"oneCharacterEndsAtItsEnd", 1, pickDraws({{9, 1}, {2, 1}}), 9, 1, 2},
        {"emptyTextEndsAtZero", 0, pickDraws({{8, 3000}, {2, 1}}), 8, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryEditBuffer buffer(std::u32string(static_cast<std::size_t>(c.length), U'x'));
        ScriptedState s(c.draws);
        s.state.drawBelowLength(buffer);
        EXPECT_EQ(s.state.picks.smallPick, c.smallPick);
        EXPECT_EQ(s.state.picks.bigPick, c.bigPick);
        EXPECT_EQ(s.drawsTaken(), c.drawsTaken);
    }
}

TEST(DrawBelowLengthTest, realGeneratorOnTwoCharactersEndsWithPickOne)
{
    CutUpState state;
    const MemoryEditBuffer buffer(U"ab");
    // On two characters only a big pick of 1 lies below the length, so every call must end there.
    for (int i = 0; i < 5; ++i) {
        state.drawBelowLength(buffer);
        EXPECT_EQ(state.picks.bigPick, 1.0f);
    }
}

TEST(ClockMixedSourceTest, picksAreWholeAndCoverTheirRanges)
{
    CutUpState state;
    std::set<float> smallSeen;
    float lowestBig = 4000;
    float highestBig = 0;
    // With 100,000 pairs, leaving a small value or either end of the big range unseen by chance is
    // very unlikely.
    for (int i = 0; i < 100000; ++i) {
        state.random();
        const auto [small, big] = state.picks;
        ASSERT_EQ(small, std::floor(small));
        ASSERT_EQ(big, std::floor(big));
        ASSERT_TRUE(small >= 1 && small <= 10) << small;
        ASSERT_TRUE(big >= 1 && big <= 3333) << big;
        smallSeen.insert(small);
        lowestBig = std::min(lowestBig, big);
        highestBig = std::max(highestBig, big);
    }
    EXPECT_EQ(smallSeen.size(), 10u);
    EXPECT_EQ(lowestBig, 1.0f);
    EXPECT_EQ(highestBig, 3333.0f);
}

TEST(ClockMixedSourceTest, backToBackCallsGiveFreshPairs)
{
    CutUpState state;
    std::set<std::pair<float, float>> pairs;
    for (int i = 0; i < 1000; ++i) {
        state.random();
        pairs.insert({state.picks.smallPick, state.picks.bigPick});
    }
    // About 15 repeats are expected by chance among 33,330 possible pairs.
    EXPECT_GT(pairs.size(), 950u);
}

TEST(ClockMixedSourceTest, unchangedClockNeverRestartsTheSequence)
{
    // Reseeding from a clock that never moves must still carry the generator forward. Twenty
    // thousand distinct values show that no reseed returns to an earlier state.
    auto source = makeClockMixedSource(1, &frozenClock);
    std::set<double> draws;
    for (int i = 0; i < 10000; ++i) {
        source->reseed();
        draws.insert(source->next());
        draws.insert(source->next());
    }
    EXPECT_EQ(draws.size(), 20000u);
}

TEST(ClockMixedSourceTest, clockReadingChangesTheDraws)
{
    // The same first argument with clocks one apart, so any difference comes from the clock
    // reading.
    auto a = makeClockMixedSource(1, &frozenClock);
    auto b = makeClockMixedSource(1, &otherFrozenClock);
    a->reseed();
    b->reseed();
    EXPECT_NE(a->next(), b->next());
}

TEST(ClockMixedSourceTest, separateGeneratorsDiffer)
{
    auto a = makeClockMixedSource();
    auto b = makeClockMixedSource();
    std::vector<double> fromA;
    std::vector<double> fromB;
    for (int i = 0; i < 4; ++i) {
        fromA.push_back(a->next());
        fromB.push_back(b->next());
    }
    EXPECT_NE(fromA, fromB);
}

// The seeded generator's draws are a promise to users who keep a seed: these
// are xoshiro256** seeded through SplitMix64, worked out independently of this
// code. A change here breaks every seed already in use.
TEST(SeededSourceTest, firstDrawsOfKnownSeedsNeverChange)
{
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> top53Bits;
    };
    const Case cases[] = {
        {0, {5415695640260286, 6735350249106120, 927921571702396, 3752300831360421}},
        {20240613, {1240259943779715, 4534730647522314, 5125169672785789, 7094089895651730}},
        {18446744073709551615u,
            {5043065146658773, 6912440677258288, 4569322158181384, 6734172366359527}},
    };
    // The source is reseeded before each draw, yet the listed values still follow on, so reseeding
    // leaves a seeded sequence in place. The top 53 bits scaled by 2^-53 give a double in [0, 1).
    // The seeds include 0 and the largest 64-bit value.
    for (const Case& c : cases) {
        auto source = makeSeededSource(c.seed);
        for (std::size_t i = 0; i < c.top53Bits.size(); ++i) {
            source->reseed();
            EXPECT_EQ(source->next(), static_cast<double>(c.top53Bits[i]) * 0x1.0p-53)
                << "seed " << c.seed << ", draw " << i;
        }
    }
}

TEST(SeededSourceTest, picksTakeTheSmallDrawFirstAndIgnoreTheClock)
{
    // Worked from seed 0: the first draw, about 0.601, gives 1 + floor(0.601 × 10) = 7. The
    // second, about 0.748, gives 1 + floor(0.748 × 3333) = 2493. The next two, about 0.103 and
    // 0.417, give 2 and 1389.
    CutUpState state(makeSeededSource(0));
    const std::pair<float, float> expected[] = {{7, 2493}, {2, 1389}, {8, 3333}};
    for (const auto& [small, big] : expected) {
        state.random();
        EXPECT_EQ(state.picks.smallPick, small);
        EXPECT_EQ(state.picks.bigPick, big);
    }
}

TEST(SeededSourceTest, differentSeedsGiveDifferentDraws)
{
    // A thousand consecutive seeds must give a thousand distinct first draws.
    std::set<double> firstDraws;
    for (std::uint64_t seed = 0; seed < 1000; ++seed)
        firstDraws.insert(makeSeededSource(seed)->next());
    EXPECT_EQ(firstDraws.size(), 1000u);
}

} // namespace
} // namespace glossmill
