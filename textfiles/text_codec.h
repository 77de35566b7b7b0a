// Conversions between the bytes of a file and code points. Files are written as
// UTF-8 without an added byte-order mark. Reading keeps every valid UTF-8
// sequence as itself and gives each byte that is not part of one its
// Windows-1252 meaning: files from older Windows machines open, and a UTF-8 file
// with one stray byte is not turned into mojibake as a whole. A file that starts
// with a UTF-16 byte-order mark is read as UTF-16. Long texts go both ways in
// pieces, so that no whole copy of them is made on the way.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace glossmill {

// A text held in consecutive pieces, such as the blocks of an edit buffer.
using TextPieces = std::span<const std::u32string_view>;
// Take the next piece of a text, or of its bytes; a TakeBytes that returns
// false stops the one who hands them on.
using TakeText = std::function<void(std::u32string_view piece)>;
using TakeBytes = std::function<bool(std::string_view piece)>;
// The most code points (fromUtf8) and bytes (encodeUtf8) handed on at a time.
inline constexpr std::size_t kDecodedPiece = std::size_t {1} << 14;
inline constexpr std::size_t kEncodedPiece = std::size_t {1} << 16;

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
// The same, handed to take in pieces of at most kDecodedPiece code points.
void fromUtf8(std::string_view utf8, const TakeText& take);

// decodeFileText for bytes that come in pieces (a file read a piece at a time):
// any split of the same bytes gives the same code points. The bytes of a
// character that a piece leaves unfinished wait for the next piece.
class FileTextDecoder {
public:
    // The most code points that decode() or finish() writes for this many bytes.
    static constexpr std::size_t maxCodePoints(std::size_t bytes) { return bytes + 4; }

    // Decodes into out, which has room for maxCodePoints(bytes.size()), the
    // code points that the bytes so far complete; returns how many it wrote.
    std::size_t decode(std::string_view bytes, std::span<char32_t> out);
    // The bytes have ended: decodes what still waits, as the end of a file.
    std::size_t finish(std::span<char32_t> out);

private:
    enum class Encoding { NotYetKnown, Utf8OrWindows1252, Utf16LittleEndian, Utf16BigEndian };
    // Decodes the characters that start in bytes[from, limit) into out. Returns
    // where it stopped: at or past limit, or, unless atEnd, at a character that
    // bytes leave unfinished.
    std::size_t decodeSteps(std::string_view bytes, std::size_t from, std::size_t limit, bool atEnd,
        char32_t*& out) const;
    void hold(std::string_view bytes);

    Encoding m_encoding = Encoding::NotYetKnown;
    std::array<char, 4> m_held {}; // an unfinished character's bytes: at most 3
    std::size_t m_heldCount = 0;
};

// The length of toUtf8 of the pieces taken together.
std::size_t utf8Length(TextPieces text);
// toUtf8 of the pieces taken together, handed to take in pieces of at most
// kEncodedPiece bytes, until take returns false. True when every byte was taken.
bool encodeUtf8(TextPieces text, const TakeBytes& take);

} // namespace glossmill
