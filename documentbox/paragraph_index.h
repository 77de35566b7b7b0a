// The document box's table of paragraphs: for each paragraph of the text widget,
// its length in widget positions and in code points of the exact text, and the
// kind of the break in front of it. The box derives it from its exact text.
//
// The paragraphs sit in chunks of a few hundred, with running sums over the
// chunks, so that finding a paragraph by number or by exact position, and
// replacing a few paragraphs anywhere, cost O(log n) plus a walk through one
// chunk, whatever characters and breaks the text holds.
#pragma once

#include "documentbox/break_kind.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// Running sums over a sequence of counts: a Fenwick tree.
class RunningSums {
public:
    void assign(const std::vector<std::int32_t>& values);
    void add(std::size_t index, std::int32_t delta);
    // The sum of the first n values.
    std::int32_t prefix(std::size_t n) const;
    // The largest n whose prefix(n) <= limit; every value must be >= 0.
    std::size_t countUpTo(std::int32_t limit) const;

private:
    std::vector<std::int32_t> m_tree; // 1-based
};

class ParagraphIndex {
public:
    // One empty paragraph, as a fresh widget has.
    ParagraphIndex();

    std::int32_t count() const { return m_count; }
    const Paragraph& operator[](std::int32_t paragraph) const;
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
    struct Chunk {
        std::vector<Paragraph> paragraphs;
        std::int32_t span = 0; // every paragraph's text and the break in front of it
    };
    struct ChunkPlace {
        std::size_t chunk;
        std::size_t offset; // within the chunk; its size for the end of the last one
    };

    ChunkPlace chunkOf(std::int32_t paragraph) const;
    void count(const Paragraph& p, int sign);
    void replaceWithinChunk(
        ChunkPlace at, std::int32_t removed, std::span<const Paragraph> replacement);
    void rechunk(ChunkPlace at, std::int32_t removed, std::span<const Paragraph> replacement);
    void resum();

    std::vector<Chunk> m_chunks; // never empty, and no chunk is empty
    RunningSums m_spans; // over the chunks
    RunningSums m_counts; // paragraphs per chunk
    std::int32_t m_count = 0;
    std::int32_t m_exactLength = 0;
    std::int32_t m_outsideBmp = 0; // paragraphs whose two lengths differ
    std::array<std::int32_t, kBreakKindCount> m_kinds {};
};

} // namespace glossmill
