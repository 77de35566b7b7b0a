// Conversions between the bytes of a file and code points. Files are written as
// UTF-8 without a byte-order mark; a file whose bytes are not valid UTF-8 comes
// from an older Windows machine and is read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// UTF-8 when valid, Windows-1252 otherwise; its five undefined bytes become the
// C1 controls of the same value. A byte-order mark is kept as U+FEFF.
std::u32string decodeFileText(std::string_view bytes);
// Same rule, giving UTF-8.
std::string fileTextToUtf8(std::string_view bytes);
// Surrogates and values above U+10FFFF become U+FFFD.
std::string toUtf8(std::u32string_view text);
// Expects valid UTF-8; each maximal invalid sequence becomes one U+FFFD.
std::u32string fromUtf8(std::string_view utf8);

} // namespace glossmill
