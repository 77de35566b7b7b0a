/*
 * Reads and writes document files. Reading passes each piece of raw bytes through a
 * FileTextDecoder and hands the decoded text to the caller's TakeText, piece by piece. Writing
 * wraps the text's UTF-8 between an opening quote and a closing quote followed by CR and LF. Both
 * directions are capped at kMaxDocumentBytes. For example, 164 ASCII code points take 1 + 164 + 3
 * = 168 bytes on disk.
 */
#include "textfiles/document_format.h"

#include <cerrno>

namespace glossmill {
namespace {

constexpr std::string_view kOpeningQuote = "\"";
constexpr std::string_view kClosingQuote = "\"\r\n";

// Decodes the file's bytes as they are read, and hands the text on in pieces
// of a read's size.
class DocumentReader {
public:
    explicit DocumentReader(const TakeText& take)
        : m_take(take)
    {
    }

    TakeReadBytes bytes()
    {
        // The lambda captures this, so the reader must outlive the read; each readDocument keeps
        // it alive on its stack for the whole call.
        return [this](std::string_view piece) {
            makeRoom(piece.size());
            handOn(m_decoder.decode(piece, m_text));
        };
    }

    FileResult finish(const FileResult& read)
    {
        // A failed read is returned as it is, without flushing the decoder or handing on any held
        // text.
        if (!read.ok())
            return read;
        makeRoom(0);
        handOn(m_decoder.finish(m_text));
        return read;
    }

private:
    void makeRoom(std::size_t bytes)
    {
        // The buffer only grows, to the most code points the decoder can produce for this many
        // bytes. Decoding therefore never writes past it, and it is reused across pieces.
        const std::size_t needed = FileTextDecoder::maxCodePoints(bytes);
        if (m_text.size() < needed)
            m_text.resize(needed);
    }

    void handOn(std::size_t length)
    {
        // Pieces that decode to nothing, such as bytes held back for the next read, are not handed
        // on.
        if (length > 0)
            m_take({m_text.data(), length});
    }

    const TakeText& m_take;
    FileTextDecoder m_decoder;
    std::u32string m_text; // room for what one piece decodes to
};

} // namespace

// The size is fixed at construction: the UTF-8 length plus four framing bytes in Document mode.
Utf8Bytes::Utf8Bytes(TextPieces text, Framing framing)
    : m_text(text)
    , m_framing(framing)
    , m_size(utf8Length(text)
          + (framing == Framing::Document ? kOpeningQuote.size() + kClosingQuote.size() : 0))
{
}

bool Utf8Bytes::produce(const TakeBytes& take) const
{
    if (m_framing == Framing::None)
        return encodeUtf8(m_text, take);
    // This stops at the first take that returns false, so a failed write never gets the closing
    // quote.
    return take(kOpeningQuote) && encodeUtf8(m_text, take) && take(kClosingQuote);
}

FileResult readDocument(const std::string& path, const TakeText& take)
{
    DocumentReader reader(take);
    return reader.finish(readFileInPieces(path, kMaxDocumentBytes, reader.bytes()));
}

FileResult readDocument(int fd, std::string_view name, const TakeText& take)
{
    DocumentReader reader(take);
    return reader.finish(readToEndInPieces(fd, name, kMaxDocumentBytes, reader.bytes()));
}

FileResult writeDocument(const std::string& path, TextPieces text)
{
    const Utf8Bytes bytes(text, Utf8Bytes::Framing::Document);
    // The size is checked before any byte is written, and the error code is EFBIG offset by
    // kOtherBase.
    if (bytes.size() > kMaxDocumentBytes) {
        return FileResult::failure(file_error::kOtherBase + EFBIG,
            "The document would be larger than 32 MiB, the most that can be opened again", path);
    }
    return writeWholeFile(path, bytes);
}

} // namespace glossmill
