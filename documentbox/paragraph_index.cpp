/*
 * Keeps the document box's paragraph table in chunks, with two Fenwick trees over the chunks: one
 * sums each chunk's exact span (breaks in front plus text) and the other its paragraph count.
 * Lookups by paragraph number (chunkOf) or by exact position (locate) descend one tree to a chunk
 * and then walk inside it. replace either edits one chunk in place and updates both trees by the
 * difference, or gathers the touched chunks with small neighbours, cuts them anew and rebuilds
 * both trees through resum. count keeps the totals in step with every paragraph put in or taken
 * out.
 */
#include "documentbox/paragraph_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>

namespace glossmill {
namespace {

// Paragraphs per chunk: a new chunk takes kChunkSize, an edit may grow one up to
// kLargestChunk or shrink it down to kSmallestChunk before it is cut anew. A walk
// through one chunk costs about as much as the running sums' O(log n) steps.
constexpr std::size_t kChunkSize = 256;
// 512 and 32 paragraphs; replace() keeps an edit in place only while the chunk stays within these
// bounds.
constexpr std::size_t kLargestChunk = 2 * kChunkSize;
constexpr std::size_t kSmallestChunk = kChunkSize / 8;

// The break in front counts toward the paragraph's span, so a running sum of spans reaches the
// start of each paragraph's break.
std::int32_t spanOf(const Paragraph& p)
{
    return breakLength(p.breakBefore) + p.exactLength;
}

std::int32_t spanOf(std::span<const Paragraph> paragraphs)
{
    std::int32_t span = 0;
    for (const Paragraph& p : paragraphs)
        span += spanOf(p);
    return span;
}

} // namespace

// Builds the tree in O(n): each node adds its own value, then passes its total on to its parent i
// + (i & -i). For values {3, 1, 4}: tree[1] = 3, tree[2] = 3 + 1 = 4, tree[3] = 4, so prefix(3) =
// tree[3] + tree[2] = 8.
void RunningSums::assign(const std::vector<std::int32_t>& values)
{
    m_tree.assign(values.size() + 1, 0);
    for (std::size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += values[i - 1];
        if (const std::size_t parent = i + (i & -i); parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
}

// index is 0-based; node index + 1 and every later node covering it take the delta.
void RunningSums::add(std::size_t index, std::int32_t delta)
{
    for (std::size_t i = index + 1; i < m_tree.size(); i += i & -i)
        m_tree[i] += delta;
}

// Strips the lowest set bit at each step; prefix(0) is 0.
std::int32_t RunningSums::prefix(std::size_t n) const
{
    std::int32_t sum = 0;
    for (std::size_t i = n; i > 0; i -= i & -i)
        sum += m_tree[i];
    return sum;
}

// Binary lifting from the highest power of two: a node is taken while its sum still fits in limit.
// For {3, 1, 4} and limit 4, step 2 takes tree[2] = 4 (n = 2, limit 0) and step 1 refuses tree[3]
// = 4, giving 2. The descent is correct only with non-negative values.
std::size_t RunningSums::countUpTo(std::int32_t limit) const
{
    std::size_t n = 0;
    std::size_t step = std::bit_floor(m_tree.size());
    for (; step > 0; step /= 2) {
        if (n + step < m_tree.size() && m_tree[n + step] <= limit) {
            n += step;
            limit -= m_tree[n];
        }
    }
    return n;
}

// One chunk with one empty paragraph, counted, so count() is 1 and exactLength() is 0.
ParagraphIndex::ParagraphIndex()
{
    const Paragraph empty;
    m_chunks.push_back({{empty}, 0});
    count(empty, 1);
    resum();
}

// A paragraph at or past the end maps to the end of the last chunk, which is where replace()
// appends. For chunk counts {256, 256}, paragraph 256 gives chunk 1, offset 0.
ParagraphIndex::ChunkPlace ParagraphIndex::chunkOf(std::int32_t paragraph) const
{
    if (paragraph >= m_count)
        return {m_chunks.size() - 1, m_chunks.back().paragraphs.size()};
    const std::size_t chunk = m_counts.countUpTo(paragraph);
    return {chunk, static_cast<std::size_t>(paragraph - m_counts.prefix(chunk))};
}

const Paragraph& ParagraphIndex::operator[](std::int32_t paragraph) const
{
    const ChunkPlace place = chunkOf(paragraph);
    return m_chunks[place.chunk].paragraphs[place.offset];
}

// sign is +1 for a paragraph put in and -1 for one taken out.
void ParagraphIndex::count(const Paragraph& p, int sign)
{
    m_count += sign;
    m_exactLength += sign * spanOf(p);
    if (p.boxLength != p.exactLength)
        m_outsideBmp += sign;
    m_kinds[static_cast<std::size_t>(p.breakBefore)] += sign;
}

// Stays in place only when the removal ends inside the start chunk and the result holds 32 to 512
// paragraphs; a sole chunk may hold fewer. For example, removing 1 and inserting 3 in a chunk of
// 300 leaves 302 in place.
void ParagraphIndex::replace(
    std::int32_t first, std::int32_t removed, std::span<const Paragraph> replacement)
{
    const ChunkPlace at = chunkOf(first);
    const std::vector<Paragraph>& chunk = m_chunks[at.chunk].paragraphs;
    const std::size_t size = chunk.size() - static_cast<std::size_t>(removed) + replacement.size();
    const bool within = at.offset + static_cast<std::size_t>(removed) <= chunk.size();
    if (within && size <= kLargestChunk && (size >= kSmallestChunk || m_chunks.size() == 1))
        replaceWithinChunk(at, removed, replacement);
    else
        rechunk(at, removed, replacement);
}

// The usual edit: a paragraph or two of one chunk, whose neighbours stay as they are.
void ParagraphIndex::replaceWithinChunk(
    ChunkPlace at, std::int32_t removed, std::span<const Paragraph> replacement)
{
    std::vector<Paragraph>& paragraphs = m_chunks[at.chunk].paragraphs;
    const auto begin = paragraphs.begin() + static_cast<std::ptrdiff_t>(at.offset);
    const auto end = begin + removed;
    for (auto it = begin; it != end; ++it)
        count(*it, -1);
    for (const Paragraph& p : replacement)
        count(p, 1);
    // Taken before copy_n overwrites the old paragraphs, whose spans it needs.
    const std::int32_t spanChange = spanOf(replacement) - spanOf({begin, end});
    // Overwrite what lines up, then erase or insert only the difference.
    const auto common
        = std::min<std::size_t>(static_cast<std::size_t>(removed), replacement.size());
    std::copy_n(replacement.begin(), common, begin);
    const auto rest = begin + static_cast<std::ptrdiff_t>(common);
    if (static_cast<std::size_t>(removed) > common)
        paragraphs.erase(rest, end);
    else
        paragraphs.insert(
            rest, replacement.begin() + static_cast<std::ptrdiff_t>(common), replacement.end());
    m_chunks[at.chunk].span += spanChange;
    m_spans.add(at.chunk, spanChange);
    // Only this chunk's entries change, so both trees take a delta instead of a rebuild.
    m_counts.add(at.chunk, static_cast<std::int32_t>(replacement.size()) - removed);
}

// Any other edit: the chunks it touches, and a small neighbour, are cut anew.
void ParagraphIndex::rechunk(
    ChunkPlace at, std::int32_t removed, std::span<const Paragraph> replacement)
{
    std::size_t firstChunk = at.chunk;
    std::size_t lastChunk = at.chunk; // inclusive
    std::size_t left = at.offset + static_cast<std::size_t>(removed); // to remove from here on
    // Walks on through the chunks that the removal reaches; lastChunk ends at the chunk holding
    // its end.
    while (left > m_chunks[lastChunk].paragraphs.size() && lastChunk + 1 < m_chunks.size()) {
        left -= m_chunks[lastChunk].paragraphs.size();
        ++lastChunk;
    }
    std::size_t offset = at.offset;
    // A neighbour smaller than kChunkSize is merged in, so small chunks do not pile up beside
    // edits; offset then counts from the neighbour's start.
    if (firstChunk > 0 && m_chunks[firstChunk - 1].paragraphs.size() < kChunkSize) {
        --firstChunk;
        offset += m_chunks[firstChunk].paragraphs.size();
    }
    if (lastChunk + 1 < m_chunks.size() && m_chunks[lastChunk + 1].paragraphs.size() < kChunkSize)
        ++lastChunk;

    std::vector<Paragraph> paragraphs;
    for (std::size_t c = firstChunk; c <= lastChunk; ++c) {
        const std::vector<Paragraph>& chunk = m_chunks[c].paragraphs;
        paragraphs.insert(paragraphs.end(), chunk.begin(), chunk.end());
    }
    const auto begin = paragraphs.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = begin + removed;
    for (auto it = begin; it != end; ++it)
        count(*it, -1);
    for (const Paragraph& p : replacement)
        count(p, 1);
    const auto rest = paragraphs.erase(begin, end);
    paragraphs.insert(rest, replacement.begin(), replacement.end());

    std::vector<Chunk> chunks;
    // Cuts into ceil(n / 256) even pieces: 600 paragraphs give 3 chunks of 200.
    const std::size_t pieces
        = std::max<std::size_t>(1, (paragraphs.size() + kChunkSize - 1) / kChunkSize);
    for (std::size_t i = 0; i < pieces; ++i) {
        const auto from
            = paragraphs.begin() + static_cast<std::ptrdiff_t>(paragraphs.size() * i / pieces);
        const auto to = paragraphs.begin()
            + static_cast<std::ptrdiff_t>(paragraphs.size() * (i + 1) / pieces);
        if (from != to)
            chunks.push_back({{from, to}, spanOf({from, to})});
    }
    const auto where = m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(firstChunk),
        m_chunks.begin() + static_cast<std::ptrdiff_t>(lastChunk) + 1);
    m_chunks.insert(
        where, std::make_move_iterator(chunks.begin()), std::make_move_iterator(chunks.end()));
    // When everything is removed, one chunk is left so that chunkOf() and locate() still have a
    // last chunk.
    if (m_chunks.empty())
        m_chunks.push_back({});
    // Chunk indices after the edit have shifted, so both trees are rebuilt.
    resum();
}

void ParagraphIndex::resum()
{
    std::vector<std::int32_t> spans;
    std::vector<std::int32_t> counts;
    spans.reserve(m_chunks.size());
    counts.reserve(m_chunks.size());
    for (const Chunk& chunk : m_chunks) {
        spans.push_back(chunk.span);
        counts.push_back(static_cast<std::int32_t>(chunk.paragraphs.size()));
    }
    m_spans.assign(spans);
    m_counts.assign(counts);
}

// Spans of the earlier chunks, then of the earlier paragraphs in this chunk, then the paragraph's
// own break. For "ab", CR LF, "c": exactStart(1) = 2 + 2 = 4.
std::int32_t ParagraphIndex::exactStart(std::int32_t paragraph) const
{
    const ChunkPlace place = chunkOf(paragraph);
    const std::vector<Paragraph>& chunk = m_chunks[place.chunk].paragraphs;
    std::int32_t start = m_spans.prefix(place.chunk);
    for (std::size_t k = 0; k < place.offset; ++k)
        start += spanOf(chunk[k]);
    return start + breakLength(chunk[place.offset].breakBefore);
}

ParagraphPlace ParagraphIndex::locate(std::int32_t position) const
{
    // The last paragraph whose span (its break in front, then its text) starts at
    // or before the position.
    const std::size_t chunk = std::min(m_spans.countUpTo(position), m_chunks.size() - 1);
    std::int32_t paragraph = m_counts.prefix(chunk);
    std::int32_t spanStart = m_spans.prefix(chunk);
    const std::vector<Paragraph>& paragraphs = m_chunks[chunk].paragraphs;
    // The walk stops at the chunk's last paragraph, which takes any position left.
    for (std::size_t k = 0; k + 1 < paragraphs.size(); ++k) {
        const std::int32_t next = spanStart + spanOf(paragraphs[k]);
        if (next > position)
            break;
        spanStart = next;
        ++paragraph;
    }
    const Paragraph& p = (*this)[paragraph];
    const std::int32_t into = position - spanStart;
    const std::int32_t breakSize = breakLength(p.breakBefore);
    if (into >= breakSize)
        return {paragraph, into - breakSize};
    // At the break in front: the end of the paragraph before, or inside its CR LF.
    return {paragraph - 1, (*this)[paragraph - 1].exactLength, into > 0};
}

// With no breaks, 0 == 0 matches the one-unit test and gives 1; a CR LF among one-unit breaks
// gives 0.
std::int32_t ParagraphIndex::commonBreakLength() const
{
    const std::int32_t breaks = count() - 1;
    auto kinds = [this](BreakKind kind) { return m_kinds[static_cast<std::size_t>(kind)]; };
    if (kinds(BreakKind::CrLf) == breaks && breaks > 0)
        return 2;
    if (kinds(BreakKind::Cr) + kinds(BreakKind::Lf) + kinds(BreakKind::ParagraphSeparator)
            + kinds(BreakKind::Fdd0) + kinds(BreakKind::Fdd1)
        == breaks)
        return 1;
    return 0;
}

} // namespace glossmill
