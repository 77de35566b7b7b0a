/*
 * Keeps the exact length, the number of paragraphs outside the BMP and the breaks per kind as
 * running totals that replace updates through count. exactStart and locate walk the deque from
 * whichever end is nearer.
 */
#include "mainwindow/paragraph_index.h"

#include <algorithm>
#include <iterator>

namespace glossmill {

ParagraphIndex::ParagraphIndex()
{
    m_paragraphs.push_back({});
    // Counted like any later paragraph, so the totals always match the table.
    count(m_paragraphs.front(), 1);
}

void ParagraphIndex::count(const Paragraph& p, int sign)
{
    // Each paragraph carries the break in front of it; sign -1 takes a removed one back out.
    m_exactLength += sign * (p.exactLength + breakLength(p.breakBefore));
    if (p.boxLength != p.exactLength)
        m_outsideBmp += sign;
    m_kinds[static_cast<std::size_t>(p.breakBefore)] += sign;
}

void ParagraphIndex::replace(
    std::int32_t first, std::int32_t removed, std::span<const Paragraph> replacement)
{
    const auto begin = m_paragraphs.begin() + first;
    // The totals are settled first, while begin still points at the removed paragraphs.
    for (auto it = begin; it != begin + removed; ++it)
        count(*it, -1);
    for (const Paragraph& p : replacement)
        count(p, 1);
    // Overwrite what lines up, then erase or insert only the difference, so that
    // the usual edit of a paragraph or two moves nothing else.
    const auto common
        = std::min<std::size_t>(static_cast<std::size_t>(removed), replacement.size());
    std::copy_n(replacement.begin(), common, begin);
    const auto rest = begin + static_cast<std::ptrdiff_t>(common);
    if (static_cast<std::size_t>(removed) > common)
        m_paragraphs.erase(rest, begin + removed);
    else
        m_paragraphs.insert(
            rest, replacement.begin() + static_cast<std::ptrdiff_t>(common), replacement.end());
}

std::int32_t ParagraphIndex::exactStart(std::int32_t paragraph) const
{
    std::int32_t start = 0;
    if (paragraph <= count() / 2) {
        for (std::int32_t k = 0; k < paragraph; ++k)
            start += (*this)[k].exactLength + breakLength((*this)[k + 1].breakBefore);
        return start;
    }
    start = m_exactLength;
    for (std::int32_t k = count() - 1; k >= paragraph; --k)
        start -= (*this)[k].exactLength + (k > paragraph ? breakLength((*this)[k].breakBefore) : 0);
    return start;
}

ParagraphPlace ParagraphIndex::locate(std::int32_t position) const
{
    return position <= m_exactLength / 2 ? locateFromFront(position) : locateFromBack(position);
}

ParagraphPlace ParagraphIndex::locateFromFront(std::int32_t position) const
{
    std::int32_t start = 0;
    for (std::int32_t k = 0;; ++k) {
        const std::int32_t end = start + (*this)[k].exactLength;
        if (k + 1 == count() || position < end)
            return {k, position - start};
        const std::int32_t next = end + breakLength((*this)[k + 1].breakBefore);
        // With CR LF after a paragraph of length 3, position 3 is its end, 4 inside the break, 5
        // the next start; a zero-length break sends 3 on to the next paragraph.
        if (position == end && next > end)
            return {k, position - start};
        if (position < next)
            return {k, (*this)[k].exactLength, true};
        start = next;
    }
}

ParagraphPlace ParagraphIndex::locateFromBack(std::int32_t position) const
{
    std::int32_t k = count() - 1;
    std::int32_t start = m_exactLength - (*this)[k].exactLength;
    while (position < start) {
        const std::int32_t previousEnd = start - breakLength((*this)[k].breakBefore);
        --k;
        if (position > previousEnd)
            return {k, (*this)[k].exactLength, true};
        if (position == previousEnd)
            return {k, (*this)[k].exactLength};
        start = previousEnd - (*this)[k].exactLength;
    }
    return {k, position - start};
}

std::int32_t ParagraphIndex::commonBreakLength() const
{
    const std::int32_t breaks = count() - 1;
    auto kinds = [this](BreakKind kind) { return m_kinds[static_cast<std::size_t>(kind)]; };
    if (kinds(BreakKind::CrLf) == breaks && breaks > 0)
        return 2;
    // A mix of CR LF with one-unit breaks, or any unlisted kind, gives 0; with no breaks the sum
    // is 0 == breaks, so 1.
    if (kinds(BreakKind::Cr) + kinds(BreakKind::Lf) + kinds(BreakKind::ParagraphSeparator)
            + kinds(BreakKind::Fdd0) + kinds(BreakKind::Fdd1)
        == breaks)
        return 1;
    return 0;
}

} // namespace glossmill
