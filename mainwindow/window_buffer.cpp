#include "mainwindow/window_buffer.h"

#include "mainwindow/document_box.h"

#include <QClipboard>

namespace glossmill {

WindowEditBuffer::WindowEditBuffer(DocumentBox& box)
    : m_box(box)
    , m_copy(box.exactText())
{
    const ExactSelection selection = box.exactSelection();
    m_copy.setSelectionStart(selection.start);
    m_copy.setSelectionLength(selection.length);
}

void WindowEditBuffer::setText(std::u32string_view t)
{
    m_copy.setText(t);
    m_textChanged = true;
}

void WindowEditBuffer::setSelectionStart(std::int32_t p)
{
    m_copy.setSelectionStart(p);
    m_selectionChanged = true;
}

void WindowEditBuffer::setSelectionLength(std::int32_t n)
{
    m_copy.setSelectionLength(n);
    m_selectionChanged = true;
}

void WindowEditBuffer::replaceSelection(std::u32string_view t)
{
    m_copy.replaceSelection(t);
    m_textChanged = true;
}

void WindowEditBuffer::commit()
{
    const ExactSelection selection {m_copy.selectionStart(), m_copy.selectionLength()};
    if (m_textChanged)
        m_box.replaceExactText(m_copy.text(), selection);
    else if (m_selectionChanged)
        m_box.setExactSelection(selection);
    m_textChanged = m_selectionChanged = false;
}

WindowClipboard::WindowClipboard(QClipboard& system)
    : m_system(system)
{
}

void WindowClipboard::clear()
{
    m_slot.clear();
    if (!m_systemCleared) {
        m_system.clear();
        m_systemCleared = true;
    }
}

void WindowClipboard::finish()
{
    if (m_systemCleared)
        m_system.clear();
}

} // namespace glossmill
