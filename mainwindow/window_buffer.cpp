#include "mainwindow/window_buffer.h"

#include "engine/memory_edit_buffer.h"
#include "mainwindow/document_box.h"
#include "mainwindow/system_clipboard.h"

namespace glossmill {

WindowEditBuffer::WindowEditBuffer(DocumentBox& box)
    : m_box(box)
    , m_text(box.m_exact)
    , m_changes(box.m_exact.length())
{
}

std::u32string WindowEditBuffer::text() const
{
    return m_text.text();
}

void WindowEditBuffer::setText(std::u32string_view t)
{
    m_text.setText(t);
    m_changes.replaceAll(m_text.length());
    m_selectionKnown = m_selectionChanged = true;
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
    return selected().selectedText();
}

void WindowEditBuffer::replaceSelection(std::u32string_view t)
{
    MemoryEditBuffer& text = selected();
    m_changes.replace(
        text.selectionStart(), text.selectionLength(), static_cast<std::int32_t>(t.size()));
    text.replaceSelection(t);
    m_selectionChanged = true;
}

std::int32_t WindowEditBuffer::indexOf(char32_t c, std::int32_t from) const
{
    return m_text.indexOf(c, from);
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

void WindowEditBuffer::commit()
{
    const ExactSelection selection {m_text.selectionStart(), m_text.selectionLength()};
    if (m_changes.changed())
        m_box.showCutUp(m_changes, selection);
    else if (m_selectionChanged)
        m_box.setExactSelection(selection);
    m_changes = ChangedEnds(m_text.length());
    m_selectionChanged = false;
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
