#include "documentbox/box_edit_buffer.h"

#include "documentbox/changed_ends.h"
#include "documentbox/document_box.h"
#include "documentbox/system_clipboard.h"
#include "engine/memory_edit_buffer.h"

#include <algorithm>

namespace glossmill {
namespace {

// A step of this many code points takes a few milliseconds: long enough to ask
// whether to go on, short enough that the asking costs nothing worth measuring.
constexpr std::int32_t kLongStep = 1 << 20;

} // namespace

BoxEditBuffer::BoxEditBuffer(DocumentBox& box, StepCheck goOn)
    : m_box(box)
    , m_text(box.m_exact)
    , m_goOn(std::move(goOn))
    , m_changes(std::make_unique<ChangedEnds>(box.m_exact.length()))
{
    m_box.fenceForCutUp(true);
}

BoxEditBuffer::~BoxEditBuffer()
{
    if (!m_finished)
        revert();
}

std::u32string BoxEditBuffer::text() const
{
    return m_text.text();
}

void BoxEditBuffer::setText(std::u32string_view t)
{
    noteWholeChange(static_cast<std::int32_t>(t.size()));
    m_text.setText(t);
    m_selectionKnown = m_selectionChanged = true;
    afterStep(t.size());
}

std::int32_t BoxEditBuffer::length() const
{
    return m_text.length();
}

std::int32_t BoxEditBuffer::selectionStart() const
{
    return selected().selectionStart();
}

void BoxEditBuffer::setSelectionStart(std::int32_t p)
{
    m_text.setSelectionStart(p);
    m_selectionKnown = m_selectionChanged = true;
}

void BoxEditBuffer::setSelectionLength(std::int32_t n)
{
    selected().setSelectionLength(n);
    m_selectionChanged = true;
}

std::int32_t BoxEditBuffer::selectionLength() const
{
    return selected().selectionLength();
}

std::u32string BoxEditBuffer::selectedText() const
{
    std::u32string selection = selected().selectedText();
    afterStep(selection.size());
    return selection;
}

void BoxEditBuffer::replaceSelection(std::u32string_view t)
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
std::int32_t BoxEditBuffer::indexOf(char32_t c, std::int32_t from) const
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

MemoryEditBuffer& BoxEditBuffer::selected() const
{
    if (!m_selectionKnown) {
        const ExactSelection selection = m_box.exactSelection();
        m_text.setSelectionStart(selection.start);
        m_text.setSelectionLength(selection.length);
        m_selectionKnown = true;
    }
    return m_text;
}

void BoxEditBuffer::noteChange(std::int32_t at, std::int32_t removed, std::int32_t inserted)
{
    const ChangedEnds before = *m_changes;
    m_changes->replace(at, removed, inserted);
    // Mostly the edit stays within what is kept already.
    if (!before.whole()
        && (m_changes->whole()
            || m_changes->start().before > static_cast<std::int32_t>(m_originalStart.size())
            || m_changes->end().before > m_keptEndLength))
        keepOriginal(before);
}

void BoxEditBuffer::noteWholeChange(std::int32_t length)
{
    const ChangedEnds before = *m_changes;
    m_changes->replaceAll(length);
    if (!before.whole())
        keepOriginal(before);
}

// Called before the text changes, while the middle that the changed ranges take
// in is still there unchanged, only shifted. The copies run ahead of the
// ranges, at least doubling what each end keeps, so that a cut-up of any number
// of edits copies each end a few times only, and at most about twice as much as
// the ranges reach.
void BoxEditBuffer::keepOriginal(const ChangedEnds& before)
{
    const std::int32_t lengthBefore = before.lengthBefore();
    // The middle, in positions of the original text, and how far it has shifted.
    const std::int32_t middleFrom = before.start().before;
    const std::int32_t middleTo = lengthBefore - before.end().before;
    const std::int32_t shift = before.start().after - before.start().before;
    auto original
        = [&](std::int32_t from, std::int32_t to) { return m_text.text(from + shift, to - from); };
    const auto keptStart = static_cast<std::int32_t>(m_originalStart.size());
    if (m_changes->whole()) {
        if (lengthBefore - m_keptEndLength > keptStart)
            m_originalStart += original(keptStart, lengthBefore - m_keptEndLength);
        return;
    }
    if (m_changes->start().before > keptStart) {
        const std::int32_t to
            = std::min(middleTo, std::max(m_changes->start().before, 2 * keptStart));
        m_originalStart += original(keptStart, to);
    }
    if (m_changes->end().before > m_keptEndLength) {
        const std::int32_t from = std::max(
            middleFrom, lengthBefore - std::max(m_changes->end().before, 2 * m_keptEndLength));
        m_originalEnd.push_back(original(from, lengthBefore - m_keptEndLength));
        m_keptEndLength = lengthBefore - from;
    }
}

void BoxEditBuffer::afterStep(std::size_t size) const
{
    if (size >= static_cast<std::size_t>(kLongStep))
        checkStep();
}

void BoxEditBuffer::checkStep() const
{
    if (m_goOn && !m_goOn())
        throw CutUpStopped();
}

void BoxEditBuffer::commit()
{
    const ExactSelection selection {m_text.selectionStart(), m_text.selectionLength()};
    const ChangedEnds changes = *m_changes;
    finish();
    if (changes.changed())
        m_box.showCutUp(changes, selection);
    else if (m_selectionChanged)
        m_box.setExactSelection(selection);
}

// What is kept of the two ends may overlap; each range takes what it needs.
void BoxEditBuffer::revert()
{
    std::u32string keptEnd;
    for (auto piece = m_originalEnd.rbegin(); piece != m_originalEnd.rend(); ++piece)
        keptEnd += *piece;
    const std::int32_t lengthBefore = m_changes->lengthBefore();
    if (m_changes->whole()) {
        const auto overlap
            = m_originalStart.size() - static_cast<std::size_t>(lengthBefore - m_keptEndLength);
        m_text.setText(m_originalStart + keptEnd.substr(overlap));
    } else if (m_changes->changed()) {
        const ChangedEnds::Range start = m_changes->start();
        const ChangedEnds::Range end = m_changes->end();
        m_text.setSelectionStart(m_text.length() - end.after);
        m_text.setSelectionLength(end.after);
        m_text.replaceSelection(std::u32string_view(keptEnd).substr(
            static_cast<std::size_t>(m_keptEndLength - end.before)));
        m_text.setSelectionStart(0);
        m_text.setSelectionLength(start.after);
        m_text.replaceSelection(
            std::u32string_view(m_originalStart).substr(0, static_cast<std::size_t>(start.before)));
    }
    finish();
    m_box.checkInvariants();
}

void BoxEditBuffer::finish()
{
    m_finished = true;
    *m_changes = ChangedEnds(m_text.length());
    std::u32string().swap(m_originalStart);
    std::vector<std::u32string>().swap(m_originalEnd);
    m_keptEndLength = 0;
    m_box.fenceForCutUp(false);
}

BoxClipboard::BoxClipboard(QClipboard& system)
    : m_system(system)
{
}

void BoxClipboard::clear()
{
    m_slot.clear();
    m_passRan = true;
}

void BoxClipboard::finish()
{
    // Once, at the end: that alone leaves nothing copied before or during the run.
    if (m_passRan)
        emptySystemClipboard(m_system);
}

} // namespace glossmill
