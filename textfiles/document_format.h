// The document file format: the text between two double quotes, then CR LF,
// in UTF-8. Reading takes a file back whole and unchanged, so the quotes of a
// save come back into the text. Both ways go a piece at a time.
#pragma once

#include "textfiles/text_codec.h"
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

// The UTF-8 of a text held in pieces, encoded afresh each time a write asks for
// it; with Framing::Document between the format's quotes and line break. The
// pieces must stay as they are while it lives.
class Utf8Bytes final : public ByteSource {
public:
    enum class Framing { None, Document };
    explicit Utf8Bytes(TextPieces text, Framing framing = Framing::None);

    std::size_t size() const override { return m_size; }
    bool produce(const TakeBytes& take) const override;

private:
    TextPieces m_text;
    Framing m_framing;
    std::size_t m_size;
};

// Reads the document file at path and hands its text to take in pieces, as it
// is decoded. After a failure the pieces taken are not the whole text.
// A file above kMaxDocumentBytes fails with kOtherBase + EFBIG.
FileResult readDocument(const std::string& path, const TakeText& take);
// The same for a document read from an open descriptor (standard input), which
// a failure calls name.
FileResult readDocument(int fd, std::string_view name, const TakeText& take);
// Writes text as the document file at path. A text whose bytes would be above
// kMaxDocumentBytes fails as readDocument would, and nothing is written.
FileResult writeDocument(const std::string& path, TextPieces text);

} // namespace glossmill
