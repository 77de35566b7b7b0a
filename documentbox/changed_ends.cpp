/*
 * Tracks how far the changed head and tail of a text reach, in both the old and the new text,
 * across calls to replace, widenStart and widenEnd; the middle between them is only shifted. A
 * non-empty edit grows whichever range lies nearer, and once the two overlap, makeWhole turns the
 * start range into the whole text.
 */
#include "documentbox/changed_ends.h"

#include <algorithm>

namespace glossmill {

ChangedEnds::ChangedEnds(std::int32_t length)
    : m_lengthBefore(length)
    , m_length(length)
{
}

void ChangedEnds::replace(std::int32_t at, std::int32_t removed, std::int32_t inserted)
{
    if (removed == 0 && inserted == 0)
        return;
    m_changed = true;
    const std::int32_t delta = inserted - removed;
    if (!m_whole) {
        // The edit joins the range that has to take in fewer unchanged code points.
        const std::int32_t middleEnd = m_length - m_end.after;
        // Unchanged code points between the start range and the edit's end. On a fresh 100-point
        // text, replace(10, 2, 5) gives toStart 12 and toEnd 90, so start becomes {12, 15} and
        // length 103.
        const std::int32_t toStart = std::max(0, at + removed - m_start.after);
        const std::int32_t toEnd = std::max(0, middleEnd - at);
        if (toStart <= toEnd) {
            // An edit reaching into the end range means the two ranges have met.
            if (at + removed > middleEnd)
                m_whole = true;
            m_start.before += toStart;
            m_start.after += toStart + delta;
        } else {
            if (at < m_start.after)
                m_whole = true;
            m_end.before += toEnd;
            m_end.after += toEnd + delta;
        }
    }
    m_length += delta;
    if (m_whole)
        makeWhole();
}

void ChangedEnds::replaceAll(std::int32_t length)
{
    m_changed = true;
    m_length = length;
    makeWhole();
}

void ChangedEnds::widenStart(std::int32_t count)
{
    m_start.before += count;
    m_start.after += count;
    if (m_start.after > m_length - m_end.after)
        makeWhole();
}

void ChangedEnds::widenEnd(std::int32_t count)
{
    m_end.before += count;
    m_end.after += count;
    if (m_start.after > m_length - m_end.after)
        makeWhole();
}

void ChangedEnds::makeWhole()
{
    m_whole = true;
    // The start range spans the whole old and new text; the end range is empty.
    m_start = {m_lengthBefore, m_length};
    m_end = {};
}

} // namespace glossmill
