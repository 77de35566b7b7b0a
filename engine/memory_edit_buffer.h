// In-memory EditBuffer and ScratchClipboard: plain values owned by whoever
// creates them. The cut-ups run on them without any window; the document box
// keeps its exact text in one, and the text filter cuts up in one.
//
// The text is kept in blocks of about a thousand code points, and a position is
// found by walking the block sizes from the nearer end. The blocks sit in a
// deque, whose insertions and removals move only the blocks on the nearer side,
// so an edit near either end of a novel-length text costs about as much as one
// in a short text. A long text comes in and goes out a piece at a time (append,
// pieces), and one buffer's blocks can move into another without a copy.
//
// Negative positions and lengths are outside the EditBuffer contract; this
// buffer treats them as 0.
#pragma once

#include "engine/edit_buffer.h"

#include <deque>
#include <string_view>
#include <vector>

namespace glossmill {

class MemoryEditBuffer final : public EditBuffer {
public:
    MemoryEditBuffer() = default;
    explicit MemoryEditBuffer(std::u32string_view t);
    // Takes the other's text and selection; the other is left empty.
    MemoryEditBuffer(MemoryEditBuffer&& other) noexcept;
    MemoryEditBuffer& operator=(MemoryEditBuffer&& other) noexcept;

    std::u32string text() const override;
    // count code points from position; fewer at the end of the text.
    std::u32string text(std::int32_t position, std::int32_t count) const;
    void setText(std::u32string_view t) override;
    std::int32_t length() const override { return m_length; }
    std::int32_t selectionStart() const override { return m_selectionStart; }
    void setSelectionStart(std::int32_t p) override;
    void setSelectionLength(std::int32_t n) override;
    std::int32_t selectionLength() const override { return m_selectionLength; }
    std::u32string selectedText() const override;
    void replaceSelection(std::u32string_view t) override;
    std::int32_t indexOf(char32_t c, std::int32_t from) const override;
    // The same within [from, end): end when no c lies before it.
    std::int32_t indexOf(char32_t c, std::int32_t from, std::int32_t end) const;

    // Adds t at the end of the text; the selection stays.
    void append(std::u32string_view t);
    // The code points [position, position + count) as consecutive pieces that
    // point into the blocks: valid until the next change.
    std::vector<std::u32string_view> pieces(std::int32_t position, std::int32_t count) const;
    std::vector<std::u32string_view> pieces() const { return pieces(0, m_length); }
    // replaceSelection(t.text()), with t's blocks moved in as they are rather
    // than copied; t is left empty.
    void replaceSelection(MemoryEditBuffer&& t);

private:
    struct Location {
        std::size_t block; // m_blocks.size() for the end of the text
        std::size_t offset; // within that block, always below its size
    };

    Location locate(std::int32_t position) const;
    std::u32string copyRange(std::int32_t position, std::int32_t count) const;
    void eraseRange(std::int32_t position, std::int32_t count);
    void insertAt(std::int32_t position, std::u32string_view t);
    void insertBlocks(std::int32_t position, std::deque<std::u32string>&& blocks);
    void rebalance(std::size_t block);
    void splitInto(std::size_t block, std::u32string_view t);

    // Never an empty block; an empty text has none.
    std::deque<std::u32string> m_blocks;
    std::int32_t m_length = 0;
    std::int32_t m_selectionStart = 0;
    std::int32_t m_selectionLength = 0;
};

class MemoryClipboard final : public ScratchClipboard {
public:
    void clear() override { m_text.clear(); }
    void setText(std::u32string_view t) override { m_text = t; }
    std::u32string getText() const override { return m_text; }

private:
    std::u32string m_text;
};

} // namespace glossmill
