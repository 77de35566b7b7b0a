// The buffer a cut-up works on in the document box: taken back, it leaves the
// box exactly as it found it; while it runs, nothing else changes the box; a
// long step asks between its parts whether to go on.
#include "documentbox/box_edit_buffer.h"

#include "documentbox/box_text.h"
#include "documentbox/document_box.h"
#include "documentbox/testing/document_box_probe.h"
#include "engine/testing/scripted_draws.h"
#include "widgets/testing/drag_and_drop.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

namespace glossmill {
namespace {

using testing::printable;
using testing::shownText;

// What a user can see of the box and get back from it.
struct BoxState {
    std::u32string exact;
    std::u32string shown;
    ExactSelection selection;
    int undoSteps = 0;
    int redoSteps = 0;

    bool operator==(const BoxState&) const = default;
};

void PrintTo(const BoxState& state, std::ostream* out)
{
    *out << "exact " << printable(state.exact).substr(0, 80) << ", shown "
         << printable(state.shown).substr(0, 80) << ", selection " << state.selection.start << '+'
         << state.selection.length << ", undo " << state.undoSteps << ", redo " << state.redoSteps;
}

BoxState stateOf(const DocumentBox& box)
{
    return {box.exactText(), shownText(box), box.exactSelection(),
        box.document()->availableUndoSteps(), box.document()->availableRedoSteps()};
}

constexpr std::u32string_view kPieces[]
    = {U"ab", U"c", U" ", U"\r\n", U"\r", U"\n", U"👋", U"é", U"\u2029"};

std::u32string randomText(std::mt19937& rng, std::size_t length)
{
    std::u32string text;
    while (text.size() < length)
        text += kPieces[rng() % std::size(kPieces)];
    return text;
}

// A box with a history to undo and to redo, and a selection.
void fill(DocumentBox& box, std::mt19937& rng, std::size_t length)
{
    box.loadExactText(randomText(rng, length));
    box.setExactText(randomText(rng, length));
    box.setExactText(randomText(rng, length));
    box.undoStep();
    const auto size = static_cast<unsigned>(box.exactText().size());
    box.setExactSelection(
        {static_cast<std::int32_t>(rng() % size), static_cast<std::int32_t>(rng() % 9)});
}

TEST(BoxEditBufferTest, revertLeavesTheBoxAsItFoundItWhateverTheEdits)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        DocumentBox box;
        // Short texts, where the changed ends soon meet, and longer ones.
        fill(box, rng, seed % 3 == 0 ? 40 : 2'000 + rng() % 6'000);
        const BoxState before = stateOf(box);
        {
            BoxEditBuffer buffer(box);
            const int edits = 1 + static_cast<int>(rng() % 120);
            for (int edit = 0; edit < edits; ++edit) {
                const std::int32_t length = buffer.length();
                // Mostly near the ends, as cut-ups edit, reaching further in as
                // they go on; now and then anywhere.
                auto at = static_cast<std::int32_t>(rng() % static_cast<unsigned>(8 + 30 * edit))
                    % (length + 1);
                if (rng() % 2)
                    at = length - at;
                if (rng() % 9 == 0)
                    at = static_cast<std::int32_t>(rng() % static_cast<unsigned>(length + 1));
                buffer.setSelectionStart(at);
                buffer.setSelectionLength(static_cast<std::int32_t>(rng() % 40));
                const std::u32string cut = buffer.selectedText();
                buffer.replaceSelection(rng() % 3 ? randomText(rng, rng() % 30) : cut + cut);
                if (rng() % 40 == 0)
                    buffer.setText(U"Please add more text");
            }
            // The destructor takes back what is neither committed nor reverted.
            if (seed % 2)
                buffer.revert();
        }
        ASSERT_EQ(stateOf(box), before) << "seed " << seed;
        // The box goes on as before: typing lands where the widget shows it.
        QTest::keyClicks(&box, QStringLiteral("xy"));
        EXPECT_EQ(printable(box.exactText()), printable(shownText(box))) << "seed " << seed;
    }
}

// A text whose exact text the cut-up has already changed, its widget showing
// the old one; the window's fence and the box's own must keep both as they are.
class FencedBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 rng(3);
        fill(m_box, rng, 200);
        m_before = stateOf(m_box);
        m_buffer = std::make_unique<BoxEditBuffer>(m_box);
        m_buffer->setSelectionStart(2);
        m_buffer->replaceSelection(U"cut ");
    }

    void expectUnchanged(const char* what)
    {
        EXPECT_EQ(printable(shownText(m_box)), printable(m_before.shown)) << what;
        m_buffer->revert();
        EXPECT_EQ(stateOf(m_box), m_before) << what;
    }

    DocumentBox m_box;
    BoxState m_before;
    std::unique_ptr<BoxEditBuffer> m_buffer;
};

TEST_F(FencedBoxTest, dropsTheUsersInput)
{
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(&m_box, QStringLiteral("typed"));
    QTest::keyClick(&m_box, Qt::Key_Backspace);
    QTest::keyClick(&m_box, Qt::Key_Return);
    QTest::keySequence(&m_box, QKeySequence::Paste);
    QTest::keySequence(&m_box, QKeySequence::Undo);
    QTest::keySequence(&m_box, QKeySequence::SelectAll);
    QTest::keySequence(&m_box, QKeySequence::Cut);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(&m_box, &typed);
    QTest::mouseClick(m_box.viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    testing::dragOnto(*m_box.viewport(), *testing::draggedText(QStringLiteral("dropped")));
    expectUnchanged("the user's input");
}

// A change the program asks for while a cut-up runs is a fault of the caller:
// refused, and in a debug build it stops the program.
TEST_F(FencedBoxTest, refusesTheProgramsOwnChanges)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void()> changes[] = {
        [this] { m_box.setExactText(U"set"); },
        [this] { m_box.loadExactText(U"loaded"); },
        [this] {
            m_box.setExactSelection({0, 1});
        },
        [this] { m_box.undoStep(); },
        [this] { m_box.redoStep(); },
    };
    for (const auto& change : changes)
        EXPECT_DEBUG_DEATH(change(), "while a cut-up runs");
    expectUnchanged("the program's changes");
}

TEST(BoxEditBufferTest, aLongStepAsksBetweenItsPartsAndStopsWhenTold)
{
    std::u32string text(3'000'000, U'z');
    text[2'500'000] = U' ';
    DocumentBox box;
    box.loadExactText(text);
    int asked = 0;
    bool goOn = true;
    BoxEditBuffer buffer(box, [&] {
        ++asked;
        return goOn;
    });

    EXPECT_EQ(buffer.indexOf(U' ', 7), 2'500'000);
    EXPECT_GE(asked, 2) << "a scan of 2.5 million code points";
    asked = 0;
    EXPECT_EQ(buffer.indexOf(U' ', 2'499'000), 2'500'000);
    EXPECT_EQ(buffer.indexOf(U'x', 2'999'000), 3'000'000);
    buffer.setSelectionStart(0);
    buffer.setSelectionLength(1'000);
    buffer.replaceSelection(buffer.selectedText() + U"!");
    EXPECT_EQ(asked, 0) << "short steps";
    buffer.setSelectionLength(1'500'000);
    const std::u32string cut = buffer.selectedText();
    EXPECT_GE(asked, 1) << "a copy of 1.5 million code points";

    goOn = false;
    EXPECT_THROW(buffer.replaceSelection(U""), CutUpStopped);
    EXPECT_EQ(buffer.length(), 1'500'001) << "the step itself is done";
    EXPECT_THROW(buffer.indexOf(U'x', 0), CutUpStopped);
    buffer.revert();
    EXPECT_TRUE(box.exactText() == text);
}

} // namespace
} // namespace glossmill
