// Conversions between the bytes of a file and code points. Files are written as
// UTF-8 without a byte-order mark; a file whose bytes are not valid UTF-8 comes
// from an older Windows machine and is read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

bool isValidUtf8(std::string_view bytes);
// UTF-8 when valid, Windows-1252 otherwise.
std::u32string decodeFileText(std::string_view bytes);
// Same rule, giving UTF-8.
std::string fileTextToUtf8(std::string_view bytes);
std::string toUtf8(std::u32string_view text);
// Expects valid UTF-8; invalid sequences become U+FFFD.
std::u32string fromUtf8(std::string_view utf8);

}  // namespace glossmill
