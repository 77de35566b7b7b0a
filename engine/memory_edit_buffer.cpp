/*
 * Holds the text as a deque of blocks and turns every position into a block and offset through
 * locate, walking from the nearer end. The selection operations only clamp their arguments and
 * update m_selectionStart and m_selectionLength around three editing helpers: eraseRange, insertAt
 * and insertBlocks. These keep m_length equal to the sum of the block sizes and call rebalance or
 * splitInto, which remove empty blocks, merge small ones and cut up any block grown past
 * kMaxBlock.
 */
#include "engine/memory_edit_buffer.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

namespace glossmill {

namespace {

// Blocks hold about kTargetBlock code points. An insertion that would grow a
// block past kMaxBlock cuts it anew; a deletion that leaves one below
// kMinBlock merges it into a neighbour.
constexpr std::size_t kTargetBlock = 1024;
constexpr std::size_t kMaxBlock = 2 * kTargetBlock;
constexpr std::size_t kMinBlock = kTargetBlock / 4;

// indexOf hands each block to the C library's wide-character search, which is
// far faster on long scans than a loop over char32_t.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wmemchr must see char32_t units");

// Pieces of near-equal size, none empty and none above kTargetBlock.
std::deque<std::u32string> cutIntoBlocks(std::u32string_view t)
{
    std::deque<std::u32string> pieces;
    if (t.empty())
        return pieces;
    // Rounding count up keeps every piece within kTargetBlock; for example, 2500 code points give
    // count 3, ends 833, 1666 and 2500, so pieces of 833, 833 and 834.
    const std::size_t count = (t.size() + kTargetBlock - 1) / kTargetBlock;
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t end = t.size() * i / count;
        pieces.emplace_back(t.substr(begin, end - begin));
        begin = end;
    }
    return pieces;
}

std::int32_t clampTo(std::int32_t value, std::int32_t high)
{
    // std::clamp needs 0 <= high; each caller passes a length, or a length minus an already
    // clamped position, so high is never negative.
    return std::clamp(value, std::int32_t {0}, high);
}

} // namespace

MemoryEditBuffer::MemoryEditBuffer(std::u32string_view t)
{
    setText(t);
}

MemoryEditBuffer::MemoryEditBuffer(MemoryEditBuffer&& other) noexcept
    : m_blocks(std::move(other.m_blocks))
    , m_length(std::exchange(other.m_length, 0))
    , m_selectionStart(std::exchange(other.m_selectionStart, 0))
    , m_selectionLength(std::exchange(other.m_selectionLength, 0))
{
    // A moved-from deque is valid but unspecified; clearing it makes the other's blocks agree with
    // its zeroed length.
    other.m_blocks.clear();
}

MemoryEditBuffer& MemoryEditBuffer::operator=(MemoryEditBuffer&& other) noexcept
{
    if (this != &other) {
        m_blocks = std::move(other.m_blocks);
        other.m_blocks.clear();
        m_length = std::exchange(other.m_length, 0);
        m_selectionStart = std::exchange(other.m_selectionStart, 0);
        m_selectionLength = std::exchange(other.m_selectionLength, 0);
    }
    return *this;
}

std::u32string MemoryEditBuffer::text() const
{
    std::u32string whole;
    whole.reserve(static_cast<std::size_t>(m_length));
    for (const auto& block : m_blocks)
        whole += block;
    return whole;
}

std::u32string MemoryEditBuffer::text(std::int32_t position, std::int32_t count) const
{
    position = clampTo(position, m_length);
    return copyRange(position, clampTo(count, m_length - position));
}

void MemoryEditBuffer::setText(std::u32string_view t)
{
    m_blocks = cutIntoBlocks(t);
    m_length = static_cast<std::int32_t>(t.size());
    m_selectionStart = 0;
    m_selectionLength = 0;
}

void MemoryEditBuffer::setSelectionStart(std::int32_t p)
{
    m_selectionStart = clampTo(p, m_length);
    m_selectionLength = 0;
}

void MemoryEditBuffer::setSelectionLength(std::int32_t n)
{
    // The selection cannot run past the end: with length 30 and start 25, n = 10 selects 5.
    m_selectionLength = clampTo(n, m_length - m_selectionStart);
}

std::u32string MemoryEditBuffer::selectedText() const
{
    return copyRange(m_selectionStart, m_selectionLength);
}

void MemoryEditBuffer::replaceSelection(std::u32string_view t)
{
    // Erasing leaves every position before the selection where it was, so the insertion goes at
    // the same m_selectionStart.
    eraseRange(m_selectionStart, m_selectionLength);
    insertAt(m_selectionStart, t);
    m_selectionStart += static_cast<std::int32_t>(t.size());
    m_selectionLength = 0;
}

std::int32_t MemoryEditBuffer::indexOf(char32_t c, std::int32_t from) const
{
    return indexOf(c, from, m_length);
}

std::int32_t MemoryEditBuffer::indexOf(char32_t c, std::int32_t from, std::int32_t end) const
{
    end = clampTo(end, m_length);
    from = clampTo(from, end);
    if (from == end)
        return end;
    auto [block, offset] = locate(from);
    // blockStart is the position of the block's first code point, so a hit's index in the block
    // converts back to a text position.
    std::int32_t blockStart = from - static_cast<std::int32_t>(offset);
    for (; blockStart < end; ++block) {
        const auto& b = m_blocks[block];
        const auto* data = reinterpret_cast<const wchar_t*>(b.data());
        // Caps the search in the block holding end: a block starting at 2000 of size 1000 with end
        // 2300 is searched for only 300 code points.
        const auto size = std::min(b.size(), static_cast<std::size_t>(end - blockStart));
        if (const wchar_t* hit
            = std::wmemchr(data + offset, static_cast<wchar_t>(c), size - offset))
            return blockStart + static_cast<std::int32_t>(hit - data);
        blockStart += static_cast<std::int32_t>(b.size());
        offset = 0;
    }
    return end;
}

void MemoryEditBuffer::append(std::u32string_view t)
{
    m_length += static_cast<std::int32_t>(t.size());
    while (!t.empty()) {
        // Appended text fills blocks up to kTargetBlock; a last block already at or above that
        // size, as inserts can leave one, gets a fresh block after it.
        if (m_blocks.empty() || m_blocks.back().size() >= kTargetBlock) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kTargetBlock);
        }
        std::u32string& last = m_blocks.back();
        const std::size_t take = std::min(kTargetBlock - last.size(), t.size());
        last.append(t.substr(0, take));
        t.remove_prefix(take);
    }
}

std::vector<std::u32string_view> MemoryEditBuffer::pieces(
    std::int32_t position, std::int32_t count) const
{
    position = clampTo(position, m_length);
    count = clampTo(count, m_length - position);
    std::vector<std::u32string_view> out;
    if (count == 0)
        return out;
    auto [block, offset] = locate(position);
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        // The views point into m_blocks, so any later edit that reallocates or erases a block
        // leaves them dangling.
        const std::u32string_view b = m_blocks[block++];
        const std::size_t take = std::min(b.size() - offset, remaining);
        out.push_back(b.substr(offset, take));
        remaining -= take;
        offset = 0;
    }
    return out;
}

void MemoryEditBuffer::replaceSelection(MemoryEditBuffer&& t)
{
    // Moving into a local leaves t empty as promised; taken.m_length stays readable after its
    // blocks are moved out below.
    MemoryEditBuffer taken(std::move(t));
    eraseRange(m_selectionStart, m_selectionLength);
    insertBlocks(m_selectionStart, std::move(taken.m_blocks));
    m_selectionStart += taken.m_length;
    m_selectionLength = 0;
}

MemoryEditBuffer::Location MemoryEditBuffer::locate(std::int32_t position) const
{
    auto remaining = static_cast<std::size_t>(position);
    // In the front walk a position on a block boundary skips the whole block, landing at offset 0
    // of the next one, and the end of the text gives m_blocks.size().
    if (position <= m_length / 2) {
        std::size_t block = 0;
        while (block < m_blocks.size() && remaining >= m_blocks[block].size())
            remaining -= m_blocks[block++].size();
        return {block, remaining};
    }
    // Example: blocks of 1000, 1000 and 1000 with position 2500 leave 500 after it, so the last
    // block gives {2, 500}; position 2000 leaves 1000 and gives {2, 0}.
    remaining = static_cast<std::size_t>(m_length - position); // code points after it
    std::size_t block = m_blocks.size();
    while (remaining > 0) {
        const std::size_t size = m_blocks[--block].size();
        if (size >= remaining)
            return {block, size - remaining};
        remaining -= size;
    }
    // Reached only for position == m_length, which needs no walk.
    return {block, 0};
}

std::u32string MemoryEditBuffer::copyRange(std::int32_t position, std::int32_t count) const
{
    std::u32string out;
    if (count <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(count));
    auto [block, offset] = locate(position);
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        const auto& b = m_blocks[block++];
        const std::size_t take = std::min(b.size() - offset, remaining);
        out.append(b, offset, take);
        remaining -= take;
        offset = 0;
    }
    return out;
}

void MemoryEditBuffer::eraseRange(std::int32_t position, std::int32_t count)
{
    if (count <= 0)
        return;
    auto [block, offset] = locate(position);
    auto remaining = static_cast<std::size_t>(count);
    // A range starting inside a block first trims what it covers of that block; the following
    // blocks are then looked at from their start.
    if (offset > 0) {
        const std::size_t take = std::min(m_blocks[block].size() - offset, remaining);
        m_blocks[block].erase(offset, take);
        remaining -= take;
        ++block;
    }
    std::size_t end = block;
    // Whole blocks covered by the rest are dropped in one erase, and what remains lies in the head
    // of the block that then sits at index block; the range has to lie inside the text, as the
    // clamped selection always does.
    while (remaining > 0 && m_blocks[end].size() <= remaining)
        remaining -= m_blocks[end++].size();
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block),
        m_blocks.begin() + static_cast<std::ptrdiff_t>(end));
    if (remaining > 0)
        m_blocks[block].erase(0, remaining);
    m_length -= count;

    // Only the two blocks on either side of the cut can have shrunk.
    rebalance(block);
    if (block > 0)
        rebalance(block - 1);
}

void MemoryEditBuffer::insertAt(std::int32_t position, std::u32string_view t)
{
    if (t.empty())
        return;
    // With no blocks the position can only be 0, so t becomes the whole text.
    if (m_blocks.empty()) {
        m_blocks = cutIntoBlocks(t);
        m_length = static_cast<std::int32_t>(t.size());
        return;
    }
    auto [block, offset] = locate(position);
    m_length += static_cast<std::int32_t>(t.size());
    // At a block boundary, grow the block in front when it has room.
    if (offset == 0 && block > 0
        && (block == m_blocks.size() || m_blocks[block - 1].size() + t.size() <= kMaxBlock)) {
        --block;
        offset = m_blocks[block].size();
    }
    auto& b = m_blocks[block];
    if (b.size() + t.size() <= kMaxBlock) {
        b.insert(offset, t.data(), t.size());
        return;
    }
    // Example: a block of 2000 with 100 inserted holds 2100, above kMaxBlock, so the joined text
    // is cut into three blocks of 700.
    std::u32string joined;
    joined.reserve(b.size() + t.size());
    joined.append(b, 0, offset);
    joined += t;
    joined.append(b, offset);
    splitInto(block, joined);
}

// Puts blocks in at position as they are, cutting the block there in two; the
// blocks at the seams are then merged where they are too small.
void MemoryEditBuffer::insertBlocks(std::int32_t position, std::deque<std::u32string>&& blocks)
{
    if (blocks.empty())
        return;
    std::int32_t added = 0;
    for (const auto& b : blocks)
        added += static_cast<std::int32_t>(b.size());
    auto [block, offset] = locate(position);
    m_length += added;
    // The head stays at block and the tail goes to block + 1, which is where the new blocks are
    // then inserted, between the two.
    if (offset > 0) {
        std::u32string tail = m_blocks[block].substr(offset);
        m_blocks[block].resize(offset);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(++block), std::move(tail));
    }
    const std::size_t count = blocks.size();
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block),
        std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    // From the back, so that a merge never moves a seam still to be looked at.
    rebalance(block + count);
    // The four seams to look at are the tail or following block, the last and first new blocks,
    // and the head or preceding block.
    rebalance(block + count - 1);
    rebalance(block);
    if (block > 0)
        rebalance(block - 1);
}

// Replaces the block with t cut into pieces of the usual size.
void MemoryEditBuffer::splitInto(std::size_t block, std::u32string_view t)
{
    // t must not be empty, since pieces.front() needs at least one piece; the callers pass a
    // joined or merged text longer than kMaxBlock.
    auto pieces = cutIntoBlocks(t);
    m_blocks[block] = std::move(pieces.front());
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1,
        std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
}

void MemoryEditBuffer::rebalance(std::size_t block)
{
    if (block >= m_blocks.size())
        return;
    if (m_blocks[block].empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
        return;
    }
    // A lone block may be smaller than kMinBlock, as it has no neighbour to merge with.
    if (m_blocks[block].size() >= kMinBlock || m_blocks.size() == 1)
        return;
    // Merge into the smaller neighbour, then cut again if that got too big.
    const bool hasNext = block + 1 < m_blocks.size();
    // Ties go to the previous block; the first block always merges forward and the last always
    // merges backward.
    const bool withPrevious
        = block > 0 && (!hasNext || m_blocks[block - 1].size() <= m_blocks[block + 1].size());
    const std::size_t first = withPrevious ? block - 1 : block;
    m_blocks[first] += m_blocks[first + 1];
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    if (m_blocks[first].size() > kMaxBlock) {
        // Moved into a local because splitInto overwrites m_blocks[first] while still reading t;
        // for example, 200 merged into 2000 gives 2200, which becomes three blocks of about 733.
        const std::u32string merged = std::move(m_blocks[first]);
        splitInto(first, merged);
    }
}

} // namespace glossmill
