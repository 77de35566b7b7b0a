// What both cut-ups share: the refusals, the pass count, and what any run must
// leave behind whatever the draws.
#include "engine/cut_up.h"

#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glossmill {
namespace {

using testing::cyclingDraws;
using testing::printable;
using testing::ScriptedState;
using testing::sortedCharacters;

// Selects which of the two cut-ups a parameterised test drives; modeName turns it into the
// test-name suffix.
enum class Mode { Mash, WholeWord };

// The ratio handed to every mash run in the parameterised tests; cutUp drops it for whole-word
// runs.
constexpr std::int16_t kRatio = 23;

std::string modeName(Mode mode)
{
    return mode == Mode::Mash ? "mash" : "wholeWord";
}

// Dispatches to the chosen cut-up through one argument list, so each TEST_P body is written once
// for both modes.
void cutUp(Mode mode, EditBuffer& buffer, ScratchClipboard& clipboard, std::int16_t count,
    std::int16_t ratio, CutUpState& state, const PassObserver& afterPass = {})
{
    if (mode == Mode::Mash)
        mashCutUp(buffer, clipboard, count, ratio, state, afterPass);
    else
        wholeWordCutUp(buffer, clipboard, count, state, afterPass);
}

// Uniform draws per pass when every draw succeeds at once: two per random() call.
std::size_t drawsPerPass(Mode mode)
{
    // Mash makes five random() calls per pass, one for each of its steps 2 to 6 in the mash tests,
    // so it takes ten draws; whole-word's four draws are two calls.
    return mode == Mode::Mash ? 10 : 4;
}

// Words of varied length with single spaces and an occasional CR LF; long
// enough that every big pick lies inside it at the first try.
std::u32string longText()
{
    static const std::u32string words[] = {U"the", U"cut", U"up", U"method", U"a", U"Zürich",
        U"page", U"scissors", U"of", U"rearranged", U"\U0001F600", U"text"};
    std::u32string text;
    // Stops at the first word that brings the text to 4000 code points or more, which is above
    // 3333, the largest bigPick; the emoji counts as one code point.
    for (std::size_t i = 0; text.size() < 4000; ++i) {
        // Because 7 and 12 share no factor, i * 7 mod 12 visits all twelve words in a shuffled
        // order before any repeats.
        text += words[(i * 7) % std::size(words)];
        text += i % 9 == 8 ? U"\r\n" : U" ";
    }
    return text;
}

class CutUpModeTest : public ::testing::TestWithParam<Mode> { };

INSTANTIATE_TEST_SUITE_P(BothModes, CutUpModeTest, ::testing::Values(Mode::Mash, Mode::WholeWord),
    [](const auto& row) { return modeName(row.param); });

struct RefusalCase {
    const char* name;
    std::u32string text;
    std::optional<std::u32string_view> message; // none: the text is cut up
};

TEST_P(CutUpModeTest, refusesEmptyAndShortTexts)
{
    // Twenty-two characters are refused and twenty-three accepted, so 23 is the shortest text
    // either cut-up will touch. Feeding the messages back in shows that the short one is refused
    // and the empty one is long enough to be cut up.
    const RefusalCase cases[] = {
        {"empty", U"", kEmptyDocumentMessage},
        {"twentyTwoCharacters", std::u32string(22, U'x'), kShortDocumentMessage},
        {"shortMessageAgain", std::u32string(kShortDocumentMessage), kShortDocumentMessage},
        {"twentyThreeCharacters", U"abc def ghi jkl mno pqr", std::nullopt},
        {"emptyMessageIsLongEnough", std::u32string(kEmptyDocumentMessage), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditBuffer buffer(c.text);
        MemoryClipboard clipboard;
        // A clipboard that already holds text tells a refusal, which leaves it alone, apart from a
        // run, which leaves it empty.
        clipboard.setText(U"copied earlier");
        CutUpState state;
        cutUp(GetParam(), buffer, clipboard, 0, kRatio, state);
        if (c.message) {
            EXPECT_EQ(printable(buffer.text()), printable(*c.message));
            EXPECT_EQ(clipboard.getText(), U"copied earlier");
            EXPECT_EQ(state.passIndex, 0);
        } else {
            // The default state draws from the clock-mixed generator, so only the multiset of
            // characters can be checked, not their order.
            EXPECT_EQ(sortedCharacters(buffer.text()), sortedCharacters(c.text));
            EXPECT_EQ(clipboard.getText(), U"");
            EXPECT_EQ(state.passIndex, 1);
        }
    }
}

// Count -1 runs no pass: no draw is taken, and the text, the selection and the clipboard stay as
// they were.
TEST_P(CutUpModeTest, negativeCountChangesNothing)
{
    const std::u32string text = longText();
    MemoryEditBuffer buffer(text);
    buffer.setSelectionStart(5);
    buffer.setSelectionLength(3);
    MemoryClipboard clipboard;
    clipboard.setText(U"copied earlier");
    ScriptedState s(cyclingDraws());
    cutUp(GetParam(), buffer, clipboard, -1, kRatio, s.state);
    EXPECT_EQ(buffer.text(), text);
    EXPECT_EQ(buffer.selectionStart(), 5);
    EXPECT_EQ(buffer.selectionLength(), 3);
    EXPECT_EQ(clipboard.getText(), U"copied earlier");
    EXPECT_EQ(s.state.passIndex, 0);
    EXPECT_EQ(s.drawsTaken(), 0u);
}

TEST_P(CutUpModeTest, runsCountPlusOnePasses)
{
    const Mode mode = GetParam();
    for (std::int16_t count : {std::int16_t {0}, std::int16_t {1}, std::int16_t {47}}) {
        SCOPED_TRACE(count);
        MemoryEditBuffer buffer(longText());
        MemoryClipboard clipboard;
        ScriptedState s(cyclingDraws());
        cutUp(mode, buffer, clipboard, count, kRatio, s.state);
        EXPECT_EQ(s.state.passIndex, count + 1);
        // With longText every pick lands at the first try, so the draws are exactly passes times
        // drawsPerPass: count 47 in mash takes 48 × 10 = 480.
        EXPECT_EQ(s.drawsTaken(), (count + 1) * drawsPerPass(mode));
    }
}

// The program keeps one state for its whole run: each cut-up counts its own
// passes from 0, whatever the one before left in passIndex.
TEST_P(CutUpModeTest, eachCutUpOnTheSameStateRunsAllItsPasses)
{
    const Mode mode = GetParam();
    // Three runs share one script. Each run's draws are measured from the count before it, because
    // the script carries on from where the last run stopped.
    ScriptedState s(cyclingDraws());
    for (int run = 1; run <= 3; ++run) {
        MemoryEditBuffer buffer(longText());
        MemoryClipboard clipboard;
        const std::size_t drawsBefore = s.drawsTaken();
        cutUp(mode, buffer, clipboard, 5, kRatio, s.state);
        EXPECT_EQ(s.state.passIndex, 6) << "run " << run;
        EXPECT_EQ(s.drawsTaken() - drawsBefore, 6 * drawsPerPass(mode)) << "run " << run;
    }
}

TEST_P(CutUpModeTest, tellsTheObserverAfterEachPass)
{
    struct Row {
        const char* name;
        std::u32string text;
        std::int16_t count;
        std::int32_t passes;
    };
    // Count 32767 gives 32767 calls, not 32768. A negative count and a refused text never call the
    // observer.
    const Row rows[] = {
        {"one pass", longText(), 0, 1},
        {"forty-eight passes", longText(), 47, 48},
        {"largest count", longText(), 32767, 32767},
        {"negative count", longText(), -1, 0},
        {"refused text", U"short", 5, 0},
    };
    for (const Row& row : rows) {
        MemoryEditBuffer buffer(row.text);
        MemoryClipboard clipboard;
        ScriptedState s(cyclingDraws());
        std::int32_t calls = 0;
        cutUp(GetParam(), buffer, clipboard, row.count, kRatio, s.state,
            [&](std::int32_t done, std::int32_t total) {
                ++calls;
                // done counts from 1 and equals passIndex at each call; total stays the planned
                // number of passes throughout.
                EXPECT_EQ(done, calls) << row.name;
                EXPECT_EQ(done, s.state.passIndex) << row.name;
                EXPECT_EQ(total, row.passes) << row.name;
                return true;
            });
        EXPECT_EQ(calls, row.passes) << row.name;
    }
}

TEST_P(CutUpModeTest, anObserverThatSaysStopEndsTheCutUpAfterThatPass)
{
    // 48 is the last pass of count 47, so stopping there must match a full run.
    for (const std::int32_t stopAfter : {1, 3, 48}) {
        MemoryEditBuffer stopped(longText());
        MemoryClipboard clipboard;
        ScriptedState s(cyclingDraws());
        std::int32_t calls = 0;
        cutUp(GetParam(), stopped, clipboard, 47, kRatio, s.state,
            [&](std::int32_t done, std::int32_t) {
                ++calls;
                // Returns false for the first time when done reaches stopAfter, which ends the
                // cut-up right after that pass.
                return done < stopAfter;
            });
        EXPECT_EQ(calls, stopAfter) << "stop after " << stopAfter;
        EXPECT_EQ(s.state.passIndex, stopAfter) << "stop after " << stopAfter;

        // The same draws with just as many passes leave the same text.
        MemoryEditBuffer counted(longText());
        ScriptedState t(cyclingDraws());
        // A plain run of stopAfter - 1 makes stopAfter passes from the same script, so equal text
        // shows that the stop left no partial pass behind.
        cutUp(GetParam(), counted, clipboard, static_cast<std::int16_t>(stopAfter - 1), kRatio,
            t.state);
        EXPECT_EQ(printable(stopped.text()), printable(counted.text()))
            << "stop after " << stopAfter;
    }
}

// passIndex cannot count past 32767, so the largest count runs as 32766 does.
TEST_P(CutUpModeTest, largestCountRunsAsOneLess)
{
    const Mode mode = GetParam();
    std::u32string results[2];
    for (std::int16_t count : {std::int16_t {32766}, std::int16_t {32767}}) {
        SCOPED_TRACE(count);
        MemoryEditBuffer buffer(longText());
        MemoryClipboard clipboard;
        ScriptedState s(cyclingDraws());
        cutUp(mode, buffer, clipboard, count, kRatio, s.state);
        EXPECT_EQ(s.state.passIndex, 32767);
        EXPECT_EQ(s.drawsTaken(), 32767 * drawsPerPass(mode));
        // count - 32766 gives index 0 for 32766 and 1 for 32767. Both runs should make 32767
        // passes from the same draws.
        results[count - 32766] = buffer.text();
    }
    EXPECT_EQ(results[0], results[1]);
}

// A clock that never moves makes the clock-mixed source depend on its seed alone, so each grid run
// repeats exactly.
std::uint64_t stoppedClock()
{
    return 0;
}

// Runs 7 texts × 3 seeds × 3 counts × 8 mode-and-ratio settings, 504 cut-ups in all. The texts
// cover CR LF, runs of spaces, no spaces, non-ASCII letters, emoji, the 23-character minimum and
// longText.
TEST(CutUpInvariantsTest, anyRunKeepsTheCharactersAndEndsWhereItShould)
{
    const std::u32string texts[] = {
        U"line one\r\nline two\r\n\r\nline three\r\n",
        U"a   b  c    d e     f g  h   i",
        U"abcdefghijklmnopqrstuvwxyz",
        U"größere Bäume über Flüsse, ça déjà vu",
        U"\U0001F600 cats \U0001F408 and dogs \U0001F415 play \U0001F389\U0001F389 all day",
        U"abc def ghi jkl mno pqr",
        longText(),
    };
    // In mash, 0 and -3 run as ratio 1, and 40 exceeds the whole length of the 23-character text.
    const std::int16_t ratios[] = {1, 4, 13, 23, 40, 0, -3};
    const std::int16_t counts[] = {0, 3, 40};
    for (const auto& text : texts) {
        const auto length = static_cast<std::int32_t>(text.size());
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            for (std::int16_t count : counts) {
                for (Mode mode : {Mode::Mash, Mode::WholeWord}) {
                    for (std::int16_t ratio : ratios) {
                        // Whole-word runs only once per seed and count, not seven times with
                        // ratios it ignores.
                        if (mode == Mode::WholeWord && ratio != ratios[0])
                            continue; // the ratio plays no part there
                        SCOPED_TRACE(modeName(mode) + " on '" + printable(text.substr(0, 40))
                            + "' seed " + std::to_string(seed) + " count " + std::to_string(count)
                            + " ratio " + std::to_string(ratio));
                        MemoryEditBuffer buffer(text);
                        MemoryClipboard clipboard;
                        CutUpState state(makeClockMixedSource(seed, &stoppedClock));
                        cutUp(mode, buffer, clipboard, count, ratio, state);

                        // ASSERT returns from the whole test, so the first run that changes the
                        // length or the characters ends the grid.
                        ASSERT_EQ(buffer.length(), length);
                        ASSERT_EQ(sortedCharacters(buffer.text()), sortedCharacters(text));
                        EXPECT_EQ(buffer.selectionLength(), 0);
                        EXPECT_EQ(clipboard.getText(), U"");
                        EXPECT_EQ(state.passIndex, count + 1);
                        // Mash: right after the third chunk, which ran from the
                        // last small pick for the ratio or to the end of the text.
                        // Whole words: the last paste was at the end.
                        const std::int32_t caret = mode == Mode::Mash
                            ? std::min<std::int32_t>(std::max<std::int16_t>(ratio, 1),
                                length - static_cast<std::int32_t>(state.picks.smallPick))
                            : length;
                        // Worked example: mash with ratio 40 on the 23-character text and a last
                        // smallPick of 5 gives min(40, 23 - 5) = 18, while ratio -3 gives min(1,
                        // 18) = 1.
                        EXPECT_EQ(buffer.selectionStart(), caret);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace glossmill
