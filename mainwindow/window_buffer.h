// The EditBuffer and ScratchClipboard that a cut-up in the main window works on.
//
// WindowEditBuffer copies the document box's exact text and selection once when
// it is made, lets the cut-up run on that copy at memory speed, and commit()
// writes the result back as one edit, so Ctrl+Z undoes a whole cut-up.
//
// WindowClipboard carries the chunk in transit in a slot of its own: another
// program writing to the system clipboard during a cut-up cannot reach the
// document, and clipboard histories do not fill with chunks. The system
// clipboard is still emptied when the first pass starts and is empty at the end.
#pragma once

#include "engine/memory_edit_buffer.h"

class QClipboard;

namespace glossmill {

class DocumentBox;

class WindowEditBuffer final : public EditBuffer {
public:
    explicit WindowEditBuffer(DocumentBox& box);

    std::u32string text() const override { return m_copy.text(); }
    void setText(std::u32string_view t) override;
    std::int32_t length() const override { return m_copy.length(); }
    std::int32_t selectionStart() const override { return m_copy.selectionStart(); }
    void setSelectionStart(std::int32_t p) override;
    void setSelectionLength(std::int32_t n) override;
    std::int32_t selectionLength() const override { return m_copy.selectionLength(); }
    std::u32string selectedText() const override { return m_copy.selectedText(); }
    void replaceSelection(std::u32string_view t) override;
    std::int32_t indexOf(char32_t c, std::int32_t from) const override
    {
        return m_copy.indexOf(c, from);
    }

    // Shows what the cut-up did in the box; nothing when it changed nothing.
    void commit();

private:
    DocumentBox& m_box;
    MemoryEditBuffer m_copy;
    bool m_textChanged = false;
    bool m_selectionChanged = false;
};

class WindowClipboard final : public ScratchClipboard {
public:
    explicit WindowClipboard(QClipboard& system);

    void clear() override;
    void setText(std::u32string_view t) override { m_slot = t; }
    std::u32string getText() const override { return m_slot; }

    // Empties the system clipboard once more if the cut-up emptied it, so that
    // nothing copied elsewhere during the run survives it.
    void finish();

private:
    QClipboard& m_system;
    std::u32string m_slot;
    bool m_systemCleared = false;
};

} // namespace glossmill
