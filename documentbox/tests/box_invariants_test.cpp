// The box's check of itself must see each way in which its exact text, its
// table of paragraphs and its widget can part.
#include "documentbox/box_invariants.h"

#include "documentbox/box_text.h"
#include "documentbox/break_kind.h"
#include "documentbox/paragraph_index.h"
#include "documentbox/testing/paragraph_table.h"
#include "engine/memory_edit_buffer.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace glossmill {
namespace {

// One paragraph of the widget: its text and the kind its format names, if any.
struct Shown {
    std::u32string text;
    // Left empty for the first paragraph, and for rows whose widget format names no kind; show
    // then inserts the block with a default format.
    std::optional<BreakKind> kind;
};

// Builds the widget with one cursor. Before each paragraph after the first it inserts a block
// whose format carries the listed kind, then the paragraph's text. The first paragraph's kind is
// never read.
void show(QTextDocument& widget, const std::vector<Shown>& paragraphs)
{
    QTextCursor cursor(&widget);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            QTextBlockFormat format;
            if (paragraphs[i].kind)
                format = formatWithBreak(*paragraphs[i].kind);
            cursor.insertBlock(format);
        }
        cursor.insertText(toQString(paragraphs[i].text));
    }
}

// Each table row gives a paragraph's widget (UTF-16) length, its code-point length and the break
// before it. For "a👋" those are 3 and 2, so the row that lists {2, 2} must fail.
TEST(BoxInvariantsTest, findsEachWayTheThreeRecordsPart)
{
    // A paragraph exactly the soft break length long. The rows add one more character either after
    // a soft break, which keeps, or in the same paragraph, which breaks.
    const std::u32string full(kSoftBreakLength, U'x');
    struct Row {
        const char* name;
        std::u32string exact;
        std::vector<Paragraph> table;
        std::vector<Shown> widget;
        // Only the first two rows keep; every other row parts the records in exactly one way.
        bool keeps = false;
    };
    // Several rows differ from the first only in one record: an extra character in the exact text,
    // another kind in the table or in a format, another character or an extra paragraph in the
    // widget.
    const Row rows[] = {
        {"all three alike", U"a👋\r\ncd\n",
            {{3, 2, BreakKind::None}, {2, 2, BreakKind::CrLf}, {0, 0, BreakKind::Lf}},
            {{U"a👋", {}}, {U"cd", BreakKind::CrLf}, {U"", BreakKind::Lf}}, true},
        {"a full paragraph, then a soft break", full + U"y",
            {{kSoftBreakLength, kSoftBreakLength, BreakKind::None}, {1, 1, BreakKind::Soft}},
            {{full, {}}, {U"y", BreakKind::Soft}}, true},
        {"the exact text holds one character more", U"ab\r\ncde",
            {{2, 2, BreakKind::None}, {2, 2, BreakKind::CrLf}},
            {{U"ab", {}}, {U"cd", BreakKind::CrLf}}},
        {"the table names another break", U"ab\r\ncd",
            {{2, 2, BreakKind::None}, {3, 3, BreakKind::Lf}},
            {{U"ab", {}}, {U"cd", BreakKind::Lf}}},
        {"a line break inside a paragraph", U"a\nb", {{3, 3, BreakKind::None}}, {{U"a b", {}}}},
        {"the table's UTF-16 length", U"a👋", {{2, 2, BreakKind::None}}, {{U"a👋", {}}}},
        {"a paragraph longer than the soft break length", full + U"y",
            {{kSoftBreakLength + 1, kSoftBreakLength + 1, BreakKind::None}}, {{full + U"y", {}}}},
        {"the widget's format names another break", U"ab\rcd",
            {{2, 2, BreakKind::None}, {2, 2, BreakKind::Cr}},
            {{U"ab", {}}, {U"cd", BreakKind::Lf}}},
        {"the widget's format names no break", U"ab\r\ncd",
            {{2, 2, BreakKind::None}, {2, 2, BreakKind::CrLf}}, {{U"ab", {}}, {U"cd", {}}}},
        {"the widget shows another character", U"ab\r\ncd",
            {{2, 2, BreakKind::None}, {2, 2, BreakKind::CrLf}},
            {{U"ab", {}}, {U"cx", BreakKind::CrLf}}},
        {"the widget has another paragraph", U"ab\r\ncd",
            {{2, 2, BreakKind::None}, {2, 2, BreakKind::CrLf}},
            {{U"ab", {}}, {U"c", BreakKind::CrLf}, {U"d", BreakKind::Soft}}},
    };
    // A fresh widget for each row, so no block of one row stays for the next.
    for (const Row& row : rows) {
        QTextDocument widget;
        show(widget, row.widget);
        const MemoryEditBuffer exact(row.exact);
        const std::string broken
            = brokenInvariant(widget, exact, testing::paragraphTable(row.table));
        // An empty message means nothing is broken; for a row that should keep, the message says
        // what the check saw.
        EXPECT_EQ(broken.empty(), row.keeps) << row.name << ": " << broken;
    }
}

} // namespace
} // namespace glossmill
