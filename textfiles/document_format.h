// The document file format: the text between two double quotes, then CR LF,
// in UTF-8. Reading takes a file back whole and unchanged, so the quotes of a
// save come back into the text.
#pragma once

#include "textfiles/text_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill {

// Where Save writes while no file has been opened or saved as (it ends in a blank).
inline constexpr std::string_view kDefaultDocumentName = "file 1.txt ";
// The most a document file may hold: far beyond any novel. Open refuses a larger
// file rather than half-load it, and Save refuses to write one, so that every
// file saved here opens again.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t {32} << 20;

// The bytes a save writes for text.
std::string documentBytes(std::u32string_view text);
// The text a file's bytes stand for (see decodeFileText).
std::u32string documentText(std::string_view bytes);

// Reads the document file at path into text; text is left alone on failure.
// A file above kMaxDocumentBytes fails with kOtherBase + EFBIG.
FileResult readDocument(const std::string& path, std::u32string& text);
// Writes text as the document file at path. A text whose bytes would be above
// kMaxDocumentBytes fails as readDocument would, and nothing is written.
FileResult writeDocument(const std::string& path, std::u32string_view text);

} // namespace glossmill
