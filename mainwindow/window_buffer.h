// The EditBuffer and ScratchClipboard that a cut-up in the main window works on.
//
// WindowEditBuffer lets the cut-up work on the document box's own exact text, at
// memory speed and without copying it, and notes which ranges at the two ends of
// the text the cut-up changed; commit() then has the box show just those, as one
// step for undo. Between its making and commit() the box's widget still shows the
// text as it was, so nothing else may touch the box in between.
//
// WindowClipboard carries the chunk in transit in a slot of its own: another
// program writing to the system clipboard during a cut-up cannot reach the
// document, and clipboard histories do not fill with chunks. After a cut-up that
// ran a pass the system clipboard is empty.
#pragma once

#include "engine/edit_buffer.h"
#include "mainwindow/changed_ends.h"

class QClipboard;

namespace glossmill {

class DocumentBox;
class MemoryEditBuffer;

class WindowEditBuffer final : public EditBuffer {
public:
    explicit WindowEditBuffer(DocumentBox& box);

    std::u32string text() const override;
    void setText(std::u32string_view t) override;
    std::int32_t length() const override;
    std::int32_t selectionStart() const override;
    void setSelectionStart(std::int32_t p) override;
    void setSelectionLength(std::int32_t n) override;
    std::int32_t selectionLength() const override;
    std::u32string selectedText() const override;
    void replaceSelection(std::u32string_view t) override;
    std::int32_t indexOf(char32_t c, std::int32_t from) const override;

    // Shows what the cut-up did in the box; nothing when it changed nothing.
    void commit();

private:
    // The box's selection, taken only if the cut-up reads it before setting it.
    MemoryEditBuffer& selected() const;

    DocumentBox& m_box;
    MemoryEditBuffer& m_text;
    ChangedEnds m_changes;
    mutable bool m_selectionKnown = false;
    bool m_selectionChanged = false;
};

class WindowClipboard final : public ScratchClipboard {
public:
    explicit WindowClipboard(QClipboard& system);

    void clear() override;
    void setText(std::u32string_view t) override { m_slot = t; }
    std::u32string getText() const override { return m_slot; }

    // Empties the system clipboard if the cut-up ran a pass.
    void finish();

private:
    QClipboard& m_system;
    std::u32string m_slot;
    bool m_passRan = false;
};

} // namespace glossmill
