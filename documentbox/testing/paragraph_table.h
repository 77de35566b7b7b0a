// Test support for the document box's own tests, which reach its private
// headers: a table of paragraphs holding a given list of them.
#pragma once

#include "documentbox/paragraph_index.h"

#include <vector>

namespace glossmill::testing {

// The table of exactly these paragraphs, in this order; the first must have
// BreakKind::None.
ParagraphIndex paragraphTable(const std::vector<Paragraph>& paragraphs);

} // namespace glossmill::testing
