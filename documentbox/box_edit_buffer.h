// The EditBuffer and ScratchClipboard that a cut-up works on in the document box.
//
// BoxEditBuffer works on the box's exact text itself. Until commit() shows what
// the cut-up changed, as one undo step, or revert() puts the text back as it was,
// the box's widget shows the text as it was and the box takes no other change.
// After a cut-up that ran a pass, BoxClipboard leaves the system clipboard empty.
#pragma once

#include "engine/edit_buffer.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QClipboard;

namespace glossmill {

class ChangedEnds;
class DocumentBox;
class MemoryEditBuffer;

// Asked between the parts of a long step of a cut-up (a scan, a cut or a paste of
// a million code points or more): false stops the cut-up there.
using StepCheck = std::function<bool()>;

// What a BoxEditBuffer throws when its StepCheck says stop; the cut-up then
// unwinds to whoever runs it.
class CutUpStopped final : public std::exception {
public:
    const char* what() const noexcept override { return "cut-up stopped"; }
};

// Works at memory speed and copies nothing of the text: it notes which ranges at
// the two ends of the text the cut-up changed, with what they held before, so
// that the box shows just those ranges and revert() puts back just what they
// held. The fence goes up when the buffer is made.
class BoxEditBuffer final : public EditBuffer {
public:
    explicit BoxEditBuffer(DocumentBox& box, StepCheck goOn = {});
    // Reverts what was neither committed nor reverted, and lowers the fence.
    ~BoxEditBuffer() override;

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
    // Puts the box's exact text back as it was; the widget, its caret and
    // selection and its undo history were never touched. After either of the
    // two the buffer is done with.
    void revert();

private:
    // The box's selection, taken only if the cut-up reads it before setting it.
    MemoryEditBuffer& selected() const;
    // Notes that [at, at + removed) of the text as it is now gives way to
    // inserted code points, keeping what the changed ranges newly take in.
    void noteChange(std::int32_t at, std::int32_t removed, std::int32_t inserted);
    void noteWholeChange(std::int32_t length);
    void keepOriginal(const ChangedEnds& before);
    // After a step of size code points: asks m_goOn if it was a long one.
    void afterStep(std::size_t size) const;
    void checkStep() const;
    void finish();

    DocumentBox& m_box;
    MemoryEditBuffer& m_text;
    StepCheck m_goOn;
    std::unique_ptr<ChangedEnds> m_changes;
    // The original text at the two ends, at least as far as the changed ranges
    // reach: its start, and its last m_keptEndLength code points in pieces,
    // each of which came before the pieces kept earlier. Once the whole text
    // counts as changed, m_originalStart holds at least all but those.
    std::u32string m_originalStart;
    std::vector<std::u32string> m_originalEnd;
    std::int32_t m_keptEndLength = 0;
    mutable bool m_selectionKnown = false;
    bool m_selectionChanged = false;
    bool m_finished = false;
};

// Carries the chunk in transit in a slot of its own: another program writing to
// the system clipboard during a cut-up cannot reach the document, and clipboard
// histories do not fill with chunks.
class BoxClipboard final : public ScratchClipboard {
public:
    explicit BoxClipboard(QClipboard& system);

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
