// The document file format: the text between two double quotes, then CR LF,
// in UTF-8. Reading takes a file back whole and unchanged, so the quotes of a
// save come back into the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill {

// Where Save writes while no file has been opened or saved as (it ends in a blank).
inline constexpr std::string_view kDefaultDocumentName = "file 1.txt ";
// Far beyond any novel; a larger file is refused rather than half-loaded.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t {32} << 20;

// The bytes a save writes for text.
std::string documentBytes(std::u32string_view text);
// The text a file's bytes stand for (see decodeFileText).
std::u32string documentText(std::string_view bytes);

} // namespace glossmill
