/*
 * Checks how MemoryEditBuffer clamps the caret and the selection, where replaceSelection leaves
 * the caret, and its indexOf searches with and without an end bound. These are tested first case
 * by case, then against FlatModel, a plain string that applies the same rules, across thousands of
 * random edits. A second random test feeds and reads the buffer piece by piece, replaces
 * selections with whole buffers and moves buffers, checking the blocks pieces() exposes after each
 * step. Fixed mt19937 seeds make every random step repeat from run to run. A last test checks that
 * MemoryClipboard keeps only the latest text.
 */
#include "engine/memory_edit_buffer.h"

#include "engine/testing/scripted_draws.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace glossmill {
namespace {

using testing::printable;

// The expected selection is given as text, and its size doubles as the expected selectionLength.
struct BufferCase {
    const char* name;
    std::u32string text;
    std::function<void(MemoryEditBuffer&)> act;
    std::u32string expectedText;
    std::int32_t expectedStart;
    std::u32string expectedSelection;
};

TEST(MemoryEditBufferTest, behavesAsTheContractSays)
{
    const std::u32string ten = U"abcdefghij";
    const BufferCase cases[] = {
        {"caretBeyondEndStopsAtEnd", ten, [](auto& b) { b.setSelectionStart(11); }, ten, 10, U""},
        {"caretMoveEmptiesSelection", ten,
            [](auto& b) {
                b.setSelectionStart(2);
                b.setSelectionLength(5);
                // Moving the caret drops the five-character selection to zero length.
                b.setSelectionStart(3);
            },
            ten, 3, U""},
        {"selectingAtEndSelectsNothing", ten,
            [](auto& b) {
                b.setSelectionStart(10);
                // Start 10 is the end of ten characters, so a length of 1 clamps to 0.
                b.setSelectionLength(1);
            },
            ten, 10, U""},
        {"longSelectionStopsAtEnd", ten,
            [](auto& b) {
                b.setSelectionStart(8);
                // 8 + 100 runs past the end, so the length clamps to 2 and selects ij.
                b.setSelectionLength(100);
            },
            ten, 8, U"ij"},
        {"deletingLeavesCaretAtOldStart", ten,
            [](auto& b) {
                b.setSelectionStart(6);
                b.setSelectionLength(4);
                // Replacing four characters with nothing leaves the caret at 6, which is now the
                // end.
                b.replaceSelection(U"");
            },
            U"abcdef", 6, U""},
        {"insertingLeavesCaretAfterInsert", ten,
            [](auto& b) {
                b.setSelectionStart(5);
                // The caret ends after the insert: 5 + 3 = 8.
                b.replaceSelection(U"XYZ");
            },
            U"abcdeXYZfghij", 8, U""},
        {"replacingLeavesCaretAfterReplacement", ten,
            [](auto& b) {
                b.setSelectionStart(2);
                b.setSelectionLength(3);
                // cde becomes Q, and the caret lands at 2 + 1 = 3.
                b.replaceSelection(U"Q");
            },
            U"abQfghij", 3, U""},
        {"crLfIsTwoCharactersAndMaySplit", U"a\r\nb",
            [](auto& b) {
                b.setSelectionStart(2);
                // CR sits at 1 and LF at 2. The selection takes LF alone, so the buffer does not
                // keep the pair together.
                b.setSelectionLength(1);
            },
            U"a\r\nb", 2, U"\n"},
        {"emojiIsOneCharacter", U"a\U0001F600b",
            [](auto& b) {
                b.setSelectionStart(1);
                // The emoji is one char32_t, so a length of 1 selects all of it.
                b.setSelectionLength(1);
            },
            U"a\U0001F600b", 1, U"\U0001F600"},
        {"setTextResetsCaretAndSelection", ten,
            [](auto& b) {
                b.setSelectionStart(3);
                b.setSelectionLength(2);
                // setText leaves the caret at 0 with no selection, whatever was selected before.
                b.setText(U"xyz");
            },
            U"xyz", 0, U""},
        {"negativeArgumentsCountAsZero", ten,
            [](auto& b) {
                b.setSelectionStart(4);
                // A length of -2 selects nothing, so the hyphen is inserted at 4; start -5 then
                // moves the caret to 0.
                b.setSelectionLength(-2);
                b.replaceSelection(U"-");
                b.setSelectionStart(-5);
            },
            U"abcd-efghij", 0, U""},
        {"insertIntoEmptyText", U"",
            [](auto& b) {
                b.setSelectionStart(3);
                // Start 3 in an empty text clamps to 0, so new lands at 0 and the caret ends at 3.
                b.replaceSelection(U"new");
            },
            U"new", 3, U""},
        {"replacingEverything", ten,
            [](auto& b) {
                // The caret starts at 0, so a length of 10 selects the whole text.
                b.setSelectionLength(10);
                b.replaceSelection(U"");
            },
            U"", 0, U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditBuffer buffer(c.text);
        c.act(buffer);
        EXPECT_EQ(printable(buffer.text()), printable(c.expectedText));
        EXPECT_EQ(buffer.length(), static_cast<std::int32_t>(c.expectedText.size()));
        EXPECT_EQ(buffer.selectionStart(), c.expectedStart);
        EXPECT_EQ(buffer.selectionLength(), static_cast<std::int32_t>(c.expectedSelection.size()));
        EXPECT_EQ(printable(buffer.selectedText()), printable(c.expectedSelection));
    }
}

TEST(MemoryEditBufferTest, indexOfFindsFirstAtOrAfterFrom)
{
    const MemoryEditBuffer buffer(U"ab ab b");
    struct Row {
        char32_t c;
        std::int32_t from;
        std::int32_t expected;
    };
    // Spaces sit at 2 and 5 in a seven-character text. When no match lies at or after from, or
    // from is at or past the end, the result is 7; a negative from searches from 0.
    const Row rows[] = {{U' ', 0, 2}, {U' ', 2, 2}, {U' ', 3, 5}, {U' ', 6, 7}, {U'x', 0, 7},
        {U'a', -4, 0}, {U'b', 99, 7}, {U'b', 7, 7}};
    for (const auto& r : rows)
        EXPECT_EQ(buffer.indexOf(r.c, r.from), r.expected) << "from " << r.from;
}

TEST(MemoryEditBufferTest, boundedIndexOfLooksOnlyBeforeTheEnd)
{
    // Blocks of about a thousand code points: the spaces sit in the second and
    // the last, so the bounds cut through blocks.
    std::u32string text(5000, U'x');
    text[1500] = U' ';
    text[4999] = U' ';
    const MemoryEditBuffer buffer(text);
    struct Row {
        std::int32_t from;
        std::int32_t end;
        std::int32_t expected;
    };
    // The search covers from up to end. With no space before end, the result is end itself, as in
    // the rows ending at 1500, 4999 and 2000 (where from already lies past end).
    const Row rows[] = {{0, 1500, 1500}, {0, 1501, 1500}, {1500, 1500, 1500}, {1501, 4999, 4999},
        {1501, 5000, 4999}, {1501, 99'999, 4999}, {3000, 2000, 2000}, {-3, 1600, 1500},
        {0, 5000, 1500}};
    for (const Row& r : rows) {
        EXPECT_EQ(buffer.indexOf(U' ', r.from, r.end), r.expected)
            << "from " << r.from << " to " << r.end;
    }
}

// A flat string with the contract's rules, to hold the blocked buffer against
// across many edits that split, merge and empty its blocks.
struct FlatModel {
    // The tests below feed it only non-negative values, so it clamps only at the top.
    std::u32string text;
    std::int32_t start = 0;
    std::int32_t length = 0;

    std::int32_t size() const { return static_cast<std::int32_t>(text.size()); }
    void setStart(std::int32_t p)
    {
        // Clamping the caret to the size and emptying the selection match the first two contract
        // cases.
        start = std::min(p, size());
        length = 0;
    }
    void setLength(std::int32_t n) { length = std::min(n, size() - start); }
    void replace(const std::u32string& t)
    {
        text.replace(start, length, t);
        start += static_cast<std::int32_t>(t.size());
        length = 0;
    }
};

TEST(MemoryEditBufferTest, matchesFlatModelAcrossManyEdits)
{
    // With a fixed seed the 3000 steps are the same on every run, so a failing step number can be
    // replayed.
    std::mt19937 rng(7);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution(low, high)(rng); };
    auto randomText = [&](int n) {
        std::u32string t;
        for (int i = 0; i < n; ++i)
            t += uniform(0, 5) == 0 ? U' ' : static_cast<char32_t>(U'a' + uniform(0, 25));
        return t;
    };
    // Positions near both ends and anywhere, edits from one character to a few blocks.
    auto position = [&](int size) {
        switch (uniform(0, 2)) {
        case 0:
            return uniform(0, std::min(size, 40));
        case 1:
            return std::max(0, size - uniform(0, 40));
        default:
            // Goes up to 5 past the end, to exercise the clamp on the start.
            return uniform(0, size + 5);
        }
    };
    // One edit in four spans up to 5000 characters, several blocks; the rest span up to 30.
    auto editLength = [&] { return uniform(0, 3) == 0 ? uniform(0, 5000) : uniform(0, 30); };

    FlatModel model;
    model.text = randomText(9000);
    MemoryEditBuffer buffer(model.text);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // The model clamps first and the buffer gets the clamped start, so both hold the same
        // caret before the length is set.
        model.setStart(position(model.size()));
        buffer.setSelectionStart(model.start);
        model.setLength(editLength());
        buffer.setSelectionLength(model.length);
        ASSERT_EQ(buffer.selectionLength(), model.length);
        ASSERT_EQ(buffer.selectedText(), model.text.substr(model.start, model.length));
        // One replacement in three inserts nothing, which makes that step a pure deletion.
        const std::u32string insert = randomText(uniform(0, 2) == 0 ? 0 : editLength());
        model.replace(insert);
        buffer.replaceSelection(insert);
        ASSERT_EQ(buffer.length(), model.size());
        ASSERT_EQ(buffer.selectionStart(), model.start);
        ASSERT_EQ(buffer.text(), model.text);
        const std::int32_t from = position(model.size());
        // min keeps find's start inside the string, and npos maps to the size, which is what
        // indexOf returns when nothing matches.
        const auto found = model.text.find(U' ', std::min<std::size_t>(from, model.text.size()));
        ASSERT_EQ(buffer.indexOf(U' ', from),
            found == std::u32string::npos ? model.size() : static_cast<std::int32_t>(found));
    }
}

// The blocks, as pieces() shows them: none empty, none much above the usual size.
void expectSoundBlocks(const MemoryEditBuffer& buffer, const std::u32string& text)
{
    // Joining the pieces in order must give back the whole text, so pieces() neither drops nor
    // repeats a block.
    std::u32string joined;
    for (const std::u32string_view piece : buffer.pieces()) {
        EXPECT_FALSE(piece.empty());
        EXPECT_LE(piece.size(), 2048u);
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

// A long text comes in a piece at a time, goes out a piece at a time, and moves
// from one buffer into another without a copy: each way holds the same text as
// a plain string would.
TEST(MemoryEditBufferTest, textComesInAndGoesOutInPiecesAndMovesBetweenBuffers)
{
    std::mt19937 rng(11);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution(low, high)(rng); };
    auto appended = [&](std::u32string& model) {
        MemoryEditBuffer buffer;
        // Makes zero to three appends of up to 1500 letters each, so the buffer may stay empty or
        // span several blocks; the model records the same text.
        for (int piece = uniform(0, 3); piece > 0; --piece) {
            std::u32string t(static_cast<std::size_t>(uniform(0, 1500)), U'\0');
            for (char32_t& c : t)
                c = static_cast<char32_t>(U'a' + uniform(0, 25));
            buffer.append(t);
            model += t;
        }
        return buffer;
    };

    FlatModel model;
    MemoryEditBuffer buffer = appended(model.text);
    buffer.setSelectionStart(3);
    // Read back because 3 clamps when the appended text is shorter.
    const std::int32_t caret = buffer.selectionStart();
    buffer.append(U"tail");
    model.text += U"tail";
    EXPECT_EQ(buffer.selectionStart(), caret) << "append keeps the caret";
    expectSoundBlocks(buffer, model.text);
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const std::int32_t from = uniform(0, model.size());
        // count can run up to 10 past the end. substr stops at the end too, so the pieces must
        // stop there.
        const std::int32_t count = uniform(0, model.size() - from + 10);
        std::u32string joined;
        for (const std::u32string_view piece : buffer.pieces(from, count))
            joined += piece;
        ASSERT_EQ(joined, model.text.substr(static_cast<std::size_t>(from), count));

        model.setStart(uniform(0, model.size()));
        buffer.setSelectionStart(model.start);
        model.setLength(uniform(0, 3) == 0 ? uniform(0, 5000) : uniform(0, 30));
        buffer.setSelectionLength(model.length);
        std::u32string inserted;
        MemoryEditBuffer other = appended(inserted);
        model.replace(inserted);
        // The whole other buffer becomes the replacement and is left empty, as the next line
        // checks.
        buffer.replaceSelection(std::move(other));
        ASSERT_EQ(other.length(), 0);
        ASSERT_EQ(buffer.length(), model.size());
        ASSERT_EQ(buffer.selectionStart(), model.start);
        ASSERT_EQ(buffer.text(), model.text);
        expectSoundBlocks(buffer, model.text);
    }

    MemoryEditBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.text(), model.text);
    // Moving out leaves the source buffer empty, and the move assignment below does the same to
    // moved.
    EXPECT_EQ(buffer.length(), 0);
    buffer = std::move(moved);
    EXPECT_EQ(buffer.text(), model.text);
    EXPECT_EQ(moved.text(), U"");
}

// A later setText replaces the earlier text, and both clear() and an empty setText read back as
// empty.
TEST(MemoryClipboardTest, holdsOneTextAndReadsEmptyWhenCleared)
{
    MemoryClipboard clipboard;
    EXPECT_EQ(clipboard.getText(), U"");
    clipboard.setText(U"first");
    clipboard.setText(U"second");
    EXPECT_EQ(clipboard.getText(), U"second");
    clipboard.clear();
    EXPECT_EQ(clipboard.getText(), U"");
    clipboard.setText(U"x");
    clipboard.setText(U"");
    EXPECT_EQ(clipboard.getText(), U"");
}

} // namespace
} // namespace glossmill
