// Conversions between the bytes of a file and code points. Files are written as
// UTF-8 without an added byte-order mark. Reading keeps every valid UTF-8
// sequence as itself and gives each byte that is not part of one its
// Windows-1252 meaning: files from older Windows machines open, and a UTF-8 file
// with one stray byte is not turned into mojibake as a whole. A file that starts
// with a UTF-16 byte-order mark is read as UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// The rule above. Windows-1252's five undefined bytes become the C1 controls of
// the same value. A UTF-8 byte-order mark is kept as U+FEFF, so that saving an
// unedited UTF-8 file gives back its bytes; a UTF-16 one (FF FE little-endian,
// FE FF big-endian) only says how the rest is encoded and is dropped, and an
// unpaired surrogate or a final odd byte becomes U+FFFD.
std::u32string decodeFileText(std::string_view bytes);
// Same rule, giving UTF-8.
std::string fileTextToUtf8(std::string_view bytes);
// Surrogates and values above U+10FFFF become U+FFFD.
std::string toUtf8(std::u32string_view text);
// Expects valid UTF-8; each maximal invalid sequence becomes one U+FFFD.
std::u32string fromUtf8(std::string_view utf8);

} // namespace glossmill
