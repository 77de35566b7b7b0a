// Feeds arbitrary bytes to the document decoder as Open reads a file: through
// an open file, a piece at a time, into the edit buffer's blocks. Beyond "no
// crash, no sanitizer report" it checks what Open and Save rely on:
// - any split of the bytes into pieces decodes to the code points of the whole;
// - the text holds no surrogate and nothing above U+10FFFF;
// - valid UTF-8 encodes back to the same bytes;
// - the encoding of the text decodes back to the same code points;
// - the text in the buffer's blocks encodes, with and without the document
//   format's quotes, to the bytes of the whole text, and as long as said.
#include "engine/memory_edit_buffer.h"
#include "textfiles/document_format.h"
#include "textfiles/text_codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace glossmill;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The bytes decoded in pieces of the sizes that next() gives, cycling.
template<typename Sizes> std::u32string decodedInPieces(std::string_view bytes, Sizes next)
{
    FileTextDecoder decoder;
    std::u32string text(FileTextDecoder::maxCodePoints(bytes.size()) + 4 * bytes.size() + 4, U'\0');
    std::size_t length = 0;
    while (!bytes.empty()) {
        const std::size_t size = std::min(next(), bytes.size());
        length += decoder.decode(bytes.substr(0, size), std::span(text).subspan(length));
        bytes.remove_prefix(size);
    }
    length += decoder.finish(std::span(text).subspan(length));
    text.resize(length);
    return text;
}

// A file that holds the bytes, read from its start as Open reads a document.
MemoryEditBuffer readAsOpenDoes(std::string_view bytes)
{
    static const int file = ::memfd_create("document", 0);
    require(file >= 0, "no memory file");
    require(::ftruncate(file, 0) == 0
            && ::pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())
            && ::lseek(file, 0, SEEK_SET) == 0,
        "memory file not written");
    MemoryEditBuffer text;
    const FileResult read = readDocument(
        file, "document", [&text](std::u32string_view piece) { text.append(piece); });
    require(read.ok(), "a document within the bound not read");
    return text;
}

std::string produced(const ByteSource& source)
{
    std::string bytes;
    require(source.produce([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    }),
        "a source stopped by itself");
    require(bytes.size() == source.size(), "a source gave other than its size");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string whole = decodeFileText(bytes);

    require(decodedInPieces(bytes, [] { return std::size_t {1}; }) == whole,
        "byte-sized pieces decode otherwise");
    // Sizes from the bytes themselves, so that the fuzzer steers the splits.
    std::size_t at = 0;
    require(decodedInPieces(
                bytes, [&] { return static_cast<std::size_t>(bytes[at++ % bytes.size()]) % 8 + 1; })
            == whole,
        "pieces of mixed sizes decode otherwise");

    for (const char32_t c : whole)
        require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a surrogate or beyond U+10FFFF");

    const std::string utf8 = toUtf8(whole);
    if (isValidUtf8(bytes))
        require(utf8 == bytes, "valid UTF-8 does not encode back to its bytes");
    require(decodeFileText(utf8) == whole, "the encoding decodes otherwise");

    const MemoryEditBuffer read = readAsOpenDoes(bytes);
    require(read.text() == whole, "a file read as Open reads it decodes otherwise");
    const std::vector<std::u32string_view> blocks = read.pieces();
    require(produced(Utf8Bytes(blocks)) == utf8, "the blocks encode otherwise");
    require(produced(Utf8Bytes(blocks, Utf8Bytes::Framing::Document)) == '"' + utf8 + "\"\r\n",
        "the blocks save otherwise");
    return 0;
}
