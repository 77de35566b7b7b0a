// The document box's table of paragraphs: for each paragraph of the text widget,
// its length in widget positions and in code points of the exact text, and the
// kind of the break in front of it. Owned by the document box, which keeps it in
// step with every change of the widget.
//
// It turns exact positions into paragraphs and back by walking the table from
// its nearer end, so the positions a cut-up touches, all near the two ends of the
// text, cost about the same whatever the length. It also knows when every break
// has one length and no paragraph holds a character outside the BMP; the box then
// converts any position with the widget's own paragraph lookup instead.
#pragma once

#include "mainwindow/break_kind.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>

namespace glossmill {

struct Paragraph {
    std::int32_t boxLength = 0; // UTF-16 units, without the break
    std::int32_t exactLength = 0; // code points, without the break
    BreakKind breakBefore = BreakKind::None;

    bool operator==(const Paragraph&) const = default;
};

// Where an exact position falls: in a paragraph's text, offset code points from
// its start, or between the CR and the LF of the CR LF break after it.
struct ParagraphPlace {
    std::int32_t paragraph = 0;
    std::int32_t offset = 0;
    bool insideBreak = false;

    bool operator==(const ParagraphPlace&) const = default;
};

class ParagraphIndex {
public:
    // One empty paragraph, as a fresh widget has.
    ParagraphIndex();

    std::int32_t count() const { return static_cast<std::int32_t>(m_paragraphs.size()); }
    const Paragraph& operator[](std::int32_t paragraph) const
    {
        return m_paragraphs[static_cast<std::size_t>(paragraph)];
    }
    // The exact text's length: every paragraph's text and every break.
    std::int32_t exactLength() const { return m_exactLength; }

    // Puts paragraphs [first, first + removed) out and the replacement in their
    // place. The paragraph at 0 always has BreakKind::None.
    void replace(std::int32_t first, std::int32_t removed, std::span<const Paragraph> replacement);

    // Where the text of a paragraph starts in the exact text.
    std::int32_t exactStart(std::int32_t paragraph) const;
    // 0 <= position <= exactLength(). A position at a soft break belongs to the
    // paragraph after it.
    ParagraphPlace locate(std::int32_t position) const;

    // True when no paragraph holds a character outside the BMP, so that a
    // paragraph's widget and exact offsets agree.
    bool allInBmp() const { return m_outsideBmp == 0; }
    // The length every break has, when all breaks have one length: 1 (LF, CR,
    // U+2029 ...) or 2 (CR LF); 0 otherwise, and 1 for a text without breaks.
    std::int32_t commonBreakLength() const;

private:
    void count(const Paragraph& p, int sign);
    ParagraphPlace locateFromFront(std::int32_t position) const;
    ParagraphPlace locateFromBack(std::int32_t position) const;

    std::deque<Paragraph> m_paragraphs;
    std::int32_t m_exactLength = 0;
    std::int32_t m_outsideBmp = 0; // paragraphs whose two lengths differ
    std::array<std::int32_t, kBreakKindCount> m_kinds {};
};

} // namespace glossmill
