// The two surfaces a cut-up works on, the way a person at the keyboard would:
// an editable text with one selection, and a one-slot text clipboard. Positions
// and lengths count Unicode code points; a CR LF line break is two of them.
#pragma once

#include <cstdint>
#include <string>

namespace glossmill {

// The cut-ups only ever place the caret, select, copy, delete and paste through
// these, so they run the same on the document box as on the in-memory pair. A
// selection may begin or end between the CR and the LF of a pair. The cut-ups
// borrow a buffer and a clipboard for one run and own neither. A buffer may end
// a run early by throwing from any operation: the cut-ups hold nothing that
// would need putting right, and the text is what the operations before left.
class EditBuffer {
public:
    EditBuffer() = default;
    EditBuffer(const EditBuffer&) = delete;
    EditBuffer& operator=(const EditBuffer&) = delete;
    virtual ~EditBuffer() = default;

    // The whole text.
    virtual std::u32string text() const = 0;
    // Replaces the whole text; afterwards the caret is at 0 and nothing is selected.
    virtual void setText(std::u32string_view t) = 0;
    // Number of code points of text().
    virtual std::int32_t length() const = 0;
    // Lower end of the selection; the caret when nothing is selected.
    virtual std::int32_t selectionStart() const = 0;
    // Caret to min(p, length()), selection emptied. p >= 0.
    virtual void setSelectionStart(std::int32_t p) = 0;
    // Selects min(n, length() - selectionStart()) code points from the start. n >= 0.
    virtual void setSelectionLength(std::int32_t n) = 0;
    virtual std::int32_t selectionLength() const = 0;
    // The selected code points; empty when the selection is.
    virtual std::u32string selectedText() const = 0;
    // Replaces the selection with t; the caret then stands right after t.
    virtual void replaceSelection(std::u32string_view t) = 0;
    // Position of the first c at an index >= from, or length() when there is none.
    // Lets a word scan jump instead of stepping a one-character selection along.
    virtual std::int32_t indexOf(char32_t c, std::int32_t from) const = 0;
};

class ScratchClipboard {
public:
    ScratchClipboard() = default;
    ScratchClipboard(const ScratchClipboard&) = delete;
    ScratchClipboard& operator=(const ScratchClipboard&) = delete;
    virtual ~ScratchClipboard() = default;

    // Empties the slot.
    virtual void clear() = 0;
    // The slot holds t (which may be empty).
    virtual void setText(std::u32string_view t) = 0;
    // The slot's text; empty after clear().
    virtual std::u32string getText() const = 0;
};

} // namespace glossmill
