/*
 * Holds the box's exact text, its paragraph table and its widget's paragraphs against each other,
 * and gives the first broken rule in words, or an empty string when all hold. The counts are
 * compared first, so that the walk after them can step through the table and the widget's blocks
 * together without running off either. The walk keeps one running offset into the exact text,
 * tallies the break kinds and notes whether any paragraph needs surrogate pairs. brokenSums then
 * holds the table's own sums against those tallies.
 */
#include "documentbox/box_invariants.h"

#include "documentbox/box_text.h"
#include "documentbox/break_kind.h"
#include "documentbox/document_box.h"
#include "documentbox/paragraph_index.h"
#include "engine/memory_edit_buffer.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace glossmill {
namespace {

std::string number(std::int64_t n)
{
    return std::to_string(n);
}

// Only lengths and counts, which cost nothing even for a long text; the exact length is checked
// before the paragraph count.
std::string brokenCounts(
    const QTextDocument& widget, const MemoryEditBuffer& exact, const ParagraphIndex& table)
{
    if (table.exactLength() != exact.length())
        return "the table's paragraphs span " + number(table.exactLength())
            + " code points, the exact text has " + number(exact.length());
    if (widget.blockCount() != table.count())
        return "the widget has " + number(widget.blockCount()) + " paragraphs, the table "
            + number(table.count());
    return {};
}

// The table's own sums over its paragraphs, as they should be.
std::string brokenSums(const ParagraphIndex& table,
    const std::array<std::int32_t, kBreakKindCount>& kinds, bool outsideBmp)
{
    // allInBmp must be the opposite of what the walk found.
    if (table.allInBmp() == outsideBmp)
        return "the table says wrongly whether a character lies outside the BMP";
    auto count = [&kinds](BreakKind kind) { return kinds[static_cast<std::size_t>(kind)]; };
    // Every paragraph but the first has a break in front of it.
    const std::int32_t breaks = table.count() - 1;
    const std::int32_t single = count(BreakKind::Cr) + count(BreakKind::Lf)
        + count(BreakKind::ParagraphSeparator) + count(BreakKind::Fdd0) + count(BreakKind::Fdd1);
    // Three paragraphs behind two CR LF breaks give 2; a CR and an LF give 1; a CR LF beside an
    // LF, or any soft break, gives 0. One paragraph alone gives 1, since single and breaks are
    // both 0.
    const std::int32_t common = breaks > 0 && count(BreakKind::CrLf) == breaks ? 2
        : single == breaks                                                     ? 1
                                                                               : 0;
    if (table.commonBreakLength() != common)
        return "the table gives its breaks' common length as " + number(table.commonBreakLength())
            + ", not " + number(common);
    return {};
}

} // namespace

std::string brokenInvariant(
    const QTextDocument& widget, const MemoryEditBuffer& exact, const ParagraphIndex& table)
{
    if (std::string broken = brokenCounts(widget, exact, table); !broken.empty())
        return broken;
    const std::u32string text = exact.text();
    std::array<std::int32_t, kBreakKindCount> kinds {};
    bool outsideBmp = false;
    std::size_t at = 0;
    QTextBlock block = widget.begin();
    // The block moves on with p; brokenCounts has already made both counts equal.
    for (std::int32_t p = 0; p < table.count(); ++p, block = block.next()) {
        const Paragraph& paragraph = table[p];
        const std::string where = "paragraph " + number(p) + ": ";
        if ((p == 0) != (paragraph.breakBefore == BreakKind::None))
            return where + "only the first paragraph has no break in front of it";
        ++kinds[static_cast<std::size_t>(paragraph.breakBefore)];
        // The running offset at must sit on this break's own characters.
        const std::u32string_view breakText = breakCharacters(paragraph.breakBefore);
        if (std::u32string_view(text).substr(at, breakText.size()) != breakText)
            return where + "the exact text at " + number(static_cast<std::int64_t>(at))
                + " holds no break of the table's kind";
        // The first paragraph is left out: its block needs no format naming a break.
        if (p > 0 && !carriesBreak(block, paragraph.breakBefore))
            return where + "the widget's format does not name the table's break";
        at += breakText.size();
        if (table.exactStart(p) != static_cast<std::int32_t>(at))
            return where + "the table's sums put its start at " + number(table.exactStart(p))
                + ", not " + number(static_cast<std::int64_t>(at));
        if (paragraph.exactLength > kSoftBreakLength)
            return where + number(paragraph.exactLength) + " code points, longer than "
                + number(kSoftBreakLength);
        // A negative length is clamped to 0 before it becomes a size, and substr stops at the
        // text's end, so a shorter view means the paragraph runs past it.
        const std::u32string_view own = std::u32string_view(text).substr(
            at, static_cast<std::size_t>(std::max(paragraph.exactLength, 0)));
        if (static_cast<std::int32_t>(own.size()) != paragraph.exactLength)
            return where + "runs past the end of the exact text";
        std::int32_t units = 0;
        for (char32_t c : own) {
            if (isBreakCharacter(c))
                return where + "holds a line break character";
            // A code point outside the BMP takes two UTF-16 units: "a" followed by U+1F600 is 2
            // code points and 3 units.
            units += c > 0xFFFF ? 2 : 1;
        }
        // Units and code points differ only when some character lies outside the BMP.
        outsideBmp = outsideBmp || units != paragraph.exactLength;
        if (units != paragraph.boxLength)
            return where + "the table gives " + number(paragraph.boxLength)
                + " UTF-16 units, its text has " + number(units);
        // A block's length counts the separator after it, hence the 1 taken off.
        if (block.length() - 1 != paragraph.boxLength)
            return where + "the widget's paragraph has " + number(block.length() - 1)
                + " UTF-16 units, the table " + number(paragraph.boxLength);
        if (fromQString(block.text()) != own)
            return where + "the widget shows other characters than the exact text";
        // Steps past the paragraph's text, so that at stands on the next paragraph's break.
        at += own.size();
    }
    return brokenSums(table, kinds, outsideBmp);
}

std::string BoxInvariants::broken(const DocumentBox& box)
{
    return brokenInvariant(*box.document(), box.m_exact, *box.m_paragraphs);
}

std::string BoxInvariants::brokenCounts(const DocumentBox& box)
{
    return glossmill::brokenCounts(*box.document(), box.m_exact, *box.m_paragraphs);
}

} // namespace glossmill
