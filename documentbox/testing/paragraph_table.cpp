/*
 * Builds the table by passing the list to a fresh index's replace(0, 1, ...).
 */
#include "documentbox/testing/paragraph_table.h"

namespace glossmill::testing {

ParagraphIndex paragraphTable(const std::vector<Paragraph>& paragraphs)
{
    ParagraphIndex table;
    table.replace(0, 1, paragraphs);
    return table;
}

} // namespace glossmill::testing
