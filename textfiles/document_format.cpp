#include "textfiles/document_format.h"

#include "textfiles/text_codec.h"

#include <cerrno>

namespace glossmill {

std::string documentBytes(std::u32string_view text)
{
    return '"' + toUtf8(text) + "\"\r\n";
}

std::u32string documentText(std::string_view bytes)
{
    return decodeFileText(bytes);
}

FileResult readDocument(const std::string& path, std::u32string& text)
{
    std::string bytes;
    const FileResult result = readWholeFile(path, bytes, kMaxDocumentBytes);
    if (result.ok())
        text = documentText(bytes);
    return result;
}

FileResult writeDocument(const std::string& path, std::u32string_view text)
{
    const std::string bytes = documentBytes(text);
    if (bytes.size() > kMaxDocumentBytes) {
        return FileResult::failure(file_error::kOtherBase + EFBIG,
            "The document would be larger than 32 MiB, the most that can be opened again", path);
    }
    return writeWholeFile(path, bytes);
}

} // namespace glossmill
