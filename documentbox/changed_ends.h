// What a run of edits changed in a text, as two ranges: one at its start and one
// at its end, with the text between them unchanged, only shifted. A cut-up edits
// only near the two ends of the text, so the document box can show its result by
// replacing just these two ranges. When the two meet, the whole text is one
// changed range, the start range.
#pragma once

#include <cstdint>

namespace glossmill {

class ChangedEnds {
public:
    // The old text [0, before) became the new text [0, after); for the end range,
    // the last `before` code points became the last `after`.
    struct Range {
        std::int32_t before = 0;
        std::int32_t after = 0;

        bool operator==(const Range&) const = default;
    };

    explicit ChangedEnds(std::int32_t length);

    // removed code points at `at` (of the text as it is now) were replaced by
    // inserted ones. Replacing nothing with nothing changes nothing.
    void replace(std::int32_t at, std::int32_t removed, std::int32_t inserted);
    // The whole text was replaced by one of this length.
    void replaceAll(std::int32_t length);
    // Counts count more unchanged code points to the start or the end range.
    void widenStart(std::int32_t count);
    void widenEnd(std::int32_t count);

    bool changed() const { return m_changed; }
    bool whole() const { return m_whole; }
    Range start() const { return m_start; }
    Range end() const { return m_end; }
    std::int32_t length() const { return m_length; }
    std::int32_t lengthBefore() const { return m_lengthBefore; }

private:
    void makeWhole();

    std::int32_t m_lengthBefore;
    std::int32_t m_length;
    Range m_start;
    Range m_end;
    bool m_changed = false;
    bool m_whole = false;
};

} // namespace glossmill
