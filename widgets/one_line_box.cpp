/*
 * Puts a one-line box's text on one line and caps what the user types. Both validators first run
 * joinLines, which rebuilds the text without breaks and maps the cursor across; TypedLengthLimit
 * then compares the result with the box's last text, kept current by textChanged.
 */
#include "widgets/one_line_box.h"

#include <QLineEdit>

#include <algorithm>

namespace glossmill {
namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

void joinLines(QString& text, int& cursor)
{
    // Text without breaks, the usual case, is left untouched.
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return;
    QString joined;
    joined.reserve(text.size());
    qsizetype joinedCursor = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (i == cursor)
            joinedCursor = joined.size();
        if (!isLineBreak(text[i])) {
            joined += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isLineBreak(text[end]))
            ++end;
        // A run at either end adds no blank: "\r\nab\n" becomes "ab".
        if (!joined.isEmpty() && end < text.size())
            joined += u' ';
        if (cursor > i && cursor <= end)
            joinedCursor = joined.size();
        i = end;
    }
    // A cursor at the end maps to the joined end.
    cursor = static_cast<int>(joinedCursor < 0 ? joined.size() : joinedCursor);
    text = std::move(joined);
}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    joinLines(input, pos);
    return Acceptable;
}

TypedLengthLimit::TypedLengthLimit(QLineEdit& box, int limit)
    : QValidator(&box)
    , m_box(box)
    , m_limit(limit)
    , m_lastText(box.text())
{
    connect(
        &box, &QLineEdit::textChanged, this, [this](const QString& text) { m_lastText = text; });
}

QValidator::State TypedLengthLimit::validate(QString& input, int& pos) const
{
    joinLines(input, pos);
    // A text that is already too long may shrink or be retyped in place, not grow.
    const qsizetype allowed = std::max<qsizetype>(m_limit, m_lastText.size());
    if (!m_box.isModified() || input.size() <= allowed)
        return Acceptable;
    // What was just typed or pasted ends at the cursor: keep what fits of it.
    const qsizetype excess = input.size() - allowed;
    // Fewer characters before the cursor than must go: nothing can be cut, so the edit is refused.
    if (excess > pos)
        return Invalid;
    QString cut = input;
    cut.remove(pos - excess, excess);
    // Cutting back to the old text means nothing typed fits; the edit is refused.
    if (cut == m_lastText)
        return Invalid;
    input = std::move(cut);
    pos -= static_cast<int>(excess);
    return Acceptable;
}

} // namespace glossmill
