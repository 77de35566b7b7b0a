#include "textfiles/document_format.h"

#include "textfiles/text_codec.h"

namespace glossmill {

std::string documentBytes(std::u32string_view text)
{
    return '"' + toUtf8(text) + "\"\r\n";
}

std::u32string documentText(std::string_view bytes)
{
    return decodeFileText(bytes);
}

} // namespace glossmill
