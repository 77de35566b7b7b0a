/*
 * Rebuilds the box's exact text and positions from its widget paragraphs alone, putting before
 * each paragraph the characters of the break recorded for it.
 */
#include "mainwindow/testing/document_box_probe.h"

#include "mainwindow/box_text.h"
#include "mainwindow/document_box.h"

#include <QTextBlock>

namespace glossmill::testing {

std::u32string shownText(const DocumentBox& box)
{
    std::u32string text;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        text += breakCharacters(breakBefore(block));
        text += fromQString(block.text());
    }
    return text;
}

std::int32_t shownExactPosition(const DocumentBox& box, int boxPosition)
{
    const QTextBlock target = box.document()->findBlock(boxPosition);
    std::int32_t exact = 0;
    for (QTextBlock block = box.document()->begin(); block != target; block = block.next())
        exact += breakLength(breakBefore(block)) + codePointCount(block.text());
    exact += breakLength(breakBefore(target));
    // The offset inside the target paragraph is in UTF-16 units: for a paragraph "a👋b" at offset
    // 3, left(3) is "a👋", which is two code points.
    return exact + codePointCount(target.text().left(boxPosition - target.position()));
}

} // namespace glossmill::testing
