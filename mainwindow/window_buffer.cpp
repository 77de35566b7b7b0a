#include "mainwindow/window_buffer.h"

#include "engine/memory_edit_buffer.h"
#include "mainwindow/document_box.h"
#include "mainwindow/system_clipboard.h"

#include <algorithm>

namespace glossmill {
namespace {

// A step of this many code points takes a few milliseconds: long enough to ask
// whether to go on, short enough that the asking costs nothing worth measuring.
constexpr std::int32_t kLongStep = 1 << 20;

} // namespace

WindowEditBuffer::WindowEditBuffer(DocumentBox& box, StepCheck goOn)
    : m_box(box)
    , m_text(box.m_exact)
    , m_goOn(std::move(goOn))
    , m_changes(box.m_exact.length())
{
    m_box.fenceForCutUp(true);
}

WindowEditBuffer::~WindowEditBuffer()
{
    if (!m_finished)
        revert();
}

std::u32string WindowEditBuffer::text() const
{
    return m_text.text();
}

void WindowEditBuffer::setText(std::u32string_view t)
{
    noteWholeChange(static_cast<std::int32_t>(t.size()));
    m_text.setText(t);
    m_selectionKnown = m_selectionChanged = true;
    afterStep(t.size());
}

std::int32_t WindowEditBuffer::length() const
{
    return m_text.length();
}

std::int32_t WindowEditBuffer::selectionStart() const
{
    return selected().selectionStart();
}

void WindowEditBuffer::setSelectionStart(std::int32_t p)
{
    m_text.setSelectionStart(p);
    m_selectionKnown = m_selectionChanged = true;
}

void WindowEditBuffer::setSelectionLength(std::int32_t n)
{
    selected().setSelectionLength(n);
    m_selectionChanged = true;
}

std::int32_t WindowEditBuffer::selectionLength() const
{
    return selected().selectionLength();
}

std::u32string WindowEditBuffer::selectedText() const
{
    std::u32string selection = selected().selectedText();
    afterStep(selection.size());
    return selection;
}

void WindowEditBuffer::replaceSelection(std::u32string_view t)
{
    MemoryEditBuffer& text = selected();
    const std::int32_t removed = text.selectionLength();
    noteChange(text.selectionStart(), removed, static_cast<std::int32_t>(t.size()));
    text.replaceSelection(t);
    m_selectionChanged = true;
    afterStep(std::max(static_cast<std::size_t>(removed), t.size()));
}

// A word scan on a long text with few spaces can walk millions of code points:
// it goes a long step at a time, asking in between.
std::int32_t WindowEditBuffer::indexOf(char32_t c, std::int32_t from) const
{
    const std::int32_t length = m_text.length();
    from = std::clamp(from, std::int32_t {0}, length);
    for (;;) {
        const std::int32_t end = length - from > kLongStep ? from + kLongStep : length;
        const std::int32_t found = m_text.indexOf(c, from, end);
        if (found < end || end == length)
            return found;
        checkStep();
        from = end;
    }
}

MemoryEditBuffer& WindowEditBuffer::selected() const
{
    if (!m_selectionKnown) {
        const ExactSelection selection = m_box.exactSelection();
        m_text.setSelectionStart(selection.start);
        m_text.setSelectionLength(selection.length);
        m_selectionKnown = true;
    }
    return m_text;
}

void WindowEditBuffer::noteChange(std::int32_t at, std::int32_t removed, std::int32_t inserted)
{
    const ChangedEnds before = m_changes;
    m_changes.replace(at, removed, inserted);
    keepOriginal(before);
}

void WindowEditBuffer::noteWholeChange(std::int32_t length)
{
    const ChangedEnds before = m_changes;
    m_changes.replaceAll(length);
    keepOriginal(before);
}

// Called before the text changes: the unchanged middle that the changed ranges
// now take in is still there to be copied. Each code point of the original text
// is copied once at most, and only the ends that a cut-up reaches.
void WindowEditBuffer::keepOriginal(const ChangedEnds& before)
{
    if (before.whole())
        return;
    const std::int32_t middleStart = before.start().after;
    const std::int32_t middleEnd = before.length() - before.end().after;
    if (m_changes.whole()) {
        m_originalStart += m_text.text(middleStart, middleEnd - middleStart);
        return;
    }
    if (const std::int32_t taken = m_changes.start().before - before.start().before; taken > 0)
        m_originalStart += m_text.text(middleStart, taken);
    if (const std::int32_t taken = m_changes.end().before - before.end().before; taken > 0) {
        const std::u32string kept = m_text.text(middleEnd - taken, taken);
        m_originalEndReversed.append(kept.rbegin(), kept.rend());
    }
}

void WindowEditBuffer::afterStep(std::size_t size) const
{
    if (size >= static_cast<std::size_t>(kLongStep))
        checkStep();
}

void WindowEditBuffer::checkStep() const
{
    if (m_goOn && !m_goOn())
        throw CutUpStopped();
}

void WindowEditBuffer::commit()
{
    const ExactSelection selection {m_text.selectionStart(), m_text.selectionLength()};
    const ChangedEnds changes = m_changes;
    finish();
    if (changes.changed())
        m_box.showCutUp(changes, selection);
    else if (m_selectionChanged)
        m_box.setExactSelection(selection);
}

void WindowEditBuffer::revert()
{
    const std::u32string originalEnd(m_originalEndReversed.rbegin(), m_originalEndReversed.rend());
    if (m_changes.whole()) {
        m_text.setText(m_originalStart + originalEnd);
    } else if (m_changes.changed()) {
        m_text.setSelectionStart(m_text.length() - m_changes.end().after);
        m_text.setSelectionLength(m_changes.end().after);
        m_text.replaceSelection(originalEnd);
        m_text.setSelectionStart(0);
        m_text.setSelectionLength(m_changes.start().after);
        m_text.replaceSelection(m_originalStart);
    }
    finish();
}

void WindowEditBuffer::finish()
{
    m_finished = true;
    m_changes = ChangedEnds(m_text.length());
    std::u32string().swap(m_originalStart);
    std::u32string().swap(m_originalEndReversed);
    m_box.fenceForCutUp(false);
}

WindowClipboard::WindowClipboard(QClipboard& system)
    : m_system(system)
{
}

void WindowClipboard::clear()
{
    m_slot.clear();
    m_passRan = true;
}

void WindowClipboard::finish()
{
    // Once, at the end: that alone leaves nothing copied before or during the run.
    if (m_passRan)
        emptySystemClipboard(m_system);
}

} // namespace glossmill
