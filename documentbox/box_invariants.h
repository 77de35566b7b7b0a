// The document box's check of itself: its exact text, its table of paragraphs and
// its widget's paragraphs held against each other. The box runs it after every
// edit in debug builds; the tests of this library run it after theirs.
#pragma once

#include <string>

class QTextDocument;

namespace glossmill {

class DocumentBox;
class MemoryEditBuffer;
class ParagraphIndex;

// The first rule that the three break, in words; empty when they keep them all:
// - the table lays the exact text out: in front of each paragraph but the first
//   a soft break or the characters of its break's kind; each paragraph's text
//   without line break characters, of the table's length in code points and in
//   UTF-16 units, and no longer than kSoftBreakLength;
// - the widget has the table's paragraphs, each as long as the table says, with
//   a format that names its break, and showing the exact text's characters (a
//   surrogate without its other half as U+FFFD).
std::string brokenInvariant(
    const QTextDocument& widget, const MemoryEditBuffer& exact, const ParagraphIndex& paragraphs);

struct BoxInvariants {
    // The same for the box's own three.
    static std::string broken(const DocumentBox& box);
    // Only the lengths and counts, which cost nothing for a long text.
    static std::string brokenCounts(const DocumentBox& box);
};

} // namespace glossmill
