/*
 * Tests the whole-word mode. moveWord takes the word that begins at the first space after a drawn
 * big pick and moves it to the start or end of the text; wholeWordCutUp repeats such moves;
 * scanToSpace is compared with a step-by-step reference scan. The cases also check the caret, an
 * empty selection and an untouched clipboard.
 */
#include "engine/cut_up.h"

#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "engine/word_moves.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using testing::pickDraws;
using testing::printable;
using testing::ScriptedState;

const std::u32string kFox = U"the quick brown fox jumps over";

struct MoveCase {
    const char* name;
    std::u32string text;
    WordDestination destination;
    int bigPick;
    std::u32string expected;
    std::int32_t caret;
};

TEST(MoveWordTest, movesTheSpaceLedWordAfterThePick)
{
    using enum WordDestination;
    // Traced on kFox: pick 1 lands on the h of "the" and the next space is at 3, so " quick" moves
    // to the start and the caret rests after it, at 6. A pick on a space looks on to the next
    // space. With no space after the pick nothing moves and the caret ends at 0. CR LF stays
    // inside a word.
    const MoveCase cases[] = {
        {"wordToStart", kFox, Start, 1, U" quickthe brown fox jumps over", 6},
        {"pickOnSpaceSkipsIt", kFox, Start, 3, U" brownthe quick fox jumps over", 6},
        {"twoSpacesTravelTogether", U"one  two three four five", Start, 1,
            U"  twoone three four five", 5},
        {"lastWordToStart", kFox, Start, 22, U" overthe quick brown fox jumps", 5},
        {"lastWordToEndChangesNothing", kFox, End, 22, kFox, 30},
        {"pickInLastWordMovesNothing", kFox, Start, 27, kFox, 0},
        {"trailingSpaceMovesAlone", kFox + U" ", Start, 27, U" " + kFox, 1},
        {"lineBreakDoesNotEndWord", U"the quick\r\nbrown fox jumps", End, 1,
            U"the fox jumps quick\r\nbrown", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditBuffer buffer(c.text);
        MemoryClipboard clipboard;
        // One pick pair per case, so each move must take exactly two draws.
        ScriptedState s(pickDraws({{5, c.bigPick}}));
        moveWord(buffer, clipboard, c.destination, s.state);
        EXPECT_EQ(printable(buffer.text()), printable(c.expected));
        EXPECT_EQ(buffer.selectionStart(), c.caret);
        EXPECT_EQ(buffer.selectionLength(), 0);
        EXPECT_EQ(clipboard.getText(), U"");
        EXPECT_EQ(s.drawsTaken(), 2u);
    }
}

TEST(WholeWordCutUpTest, workedPassMovesOneWordToEachEnd)
{
    MemoryEditBuffer buffer(kFox);
    MemoryClipboard clipboard;
    // Even with a count of 0, one pass is made. Pick 1 sends " quick" to the start; pick 12 then
    // falls on the o of "brown" in the new text and sends " fox" to the end, leaving the caret at
    // 30.
    ScriptedState s(pickDraws({{1, 1}, {1, 12}}));
    wholeWordCutUp(buffer, clipboard, 0, s.state);
    EXPECT_EQ(printable(buffer.text()), " quickthe brown jumps over fox");
    EXPECT_EQ(buffer.selectionStart(), 30);
    EXPECT_EQ(s.state.passIndex, 1);
    EXPECT_EQ(s.drawsTaken(), 4u);
}

TEST(WholeWordCutUpTest, textWithoutSpacesComesBackUnchanged)
{
    const std::u32string text = U"abcdefghijklmnopqrstuvwxyz\r\n\U0001F600\u00e9";
    MemoryEditBuffer buffer(text);
    MemoryClipboard clipboard;
    CutUpState state;
    // With no space anywhere, twenty passes can move nothing, and the caret ends at the end of the
    // text.
    wholeWordCutUp(buffer, clipboard, 20, state);
    EXPECT_EQ(buffer.text(), text);
    EXPECT_EQ(buffer.selectionStart(), buffer.length());
    EXPECT_EQ(buffer.selectionLength(), 0);
    EXPECT_EQ(clipboard.getText(), U"");
}

// The scan as a person would do it: move a one-character selection along until
// it holds a space or the caret reaches the end.
std::int32_t steppingScan(EditBuffer& buffer)
{
    // A selection that already holds a space stops the loop at once; otherwise each step moves the
    // start by one and selects one character.
    while (buffer.selectedText() != U" " && buffer.selectionStart() != buffer.length()) {
        buffer.setSelectionStart(buffer.selectionStart() + 1);
        buffer.setSelectionLength(1);
    }
    return buffer.selectionStart();
}

TEST(ScanToSpaceTest, endsWhereSteppingEnds)
{
    const std::u32string texts[]
        = {U"", U"x", U" ", U"  a  b", U"no-spaces", U"a b\r\nc d ", U"ends "};
    for (const auto& text : texts) {
        const auto length = static_cast<std::int32_t>(text.size());
        // Every start from 0 up to and including the length, with 0, 1 or 2 characters selected.
        // Both buffers begin the same, so their positions and selections must match after the
        // scan.
        for (std::int32_t start = 0; start <= length; ++start) {
            for (std::int32_t selected = 0; selected <= 2; ++selected) {
                SCOPED_TRACE("text '" + printable(text) + "' start " + std::to_string(start)
                    + " selected " + std::to_string(selected));
                MemoryEditBuffer stepped(text);
                MemoryEditBuffer jumped(text);
                for (EditBuffer* b :
                    {static_cast<EditBuffer*>(&stepped), static_cast<EditBuffer*>(&jumped)}) {
                    b->setSelectionStart(start);
                    b->setSelectionLength(selected);
                }
                EXPECT_EQ(scanToSpace(jumped), steppingScan(stepped));
                EXPECT_EQ(jumped.selectionStart(), stepped.selectionStart());
                EXPECT_EQ(jumped.selectionLength(), stepped.selectionLength());
            }
        }
    }
}

} // namespace
} // namespace glossmill
