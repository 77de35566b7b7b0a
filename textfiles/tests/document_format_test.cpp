#include "textfiles/document_format.h"

#include "textfiles/testing/file_bytes.h"
#include "textfiles/text_codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace glossmill {
namespace {

// Exactly size bytes of valid UTF-8: lines of four-byte letters, padded with
// ASCII at the end.
std::string utf8FileOfSize(std::size_t size)
{
    std::string line;
    for (int i = 0; i < 1000; ++i)
        line += "\xF0\x9F\xA6\x8A";
    line += "\r\n";
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() + line.size() <= size)
        bytes += line;
    bytes.append(size - bytes.size(), 'x');
    return bytes;
}

// The whole text of a document file, gathered from its pieces.
FileResult readDocumentText(const std::string& path, std::u32string& text)
{
    std::u32string read;
    const FileResult result
        = readDocument(path, [&read](std::u32string_view piece) { read += piece; });
    if (result.ok())
        text = std::move(read);
    return result;
}

class DocumentFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder.path(name); }
    testing::TemporaryFolder m_folder;
};

// A save adds quotes and a line break: saving a file at the limit unedited would
// give a file that Open refuses, and the next Save could then overwrite it.
TEST_F(DocumentFileTest, everyFileASaveWritesOpensAgain)
{
    const std::string atLimit = utf8FileOfSize(kMaxDocumentBytes);
    testing::writeBytes(path("limit.txt"), atLimit);

    std::u32string text;
    const FileResult opened = readDocumentText(path("limit.txt"), text);
    ASSERT_TRUE(opened.ok()) << opened.cause();

    std::u32string_view whole(text);
    const FileResult saved = writeDocument(path("limit.txt"), TextPieces(&whole, 1));
    EXPECT_EQ(saved.fileErrorCode(), file_error::kOtherBase + EFBIG);
    EXPECT_EQ(saved.reason(),
        "The document would be larger than 32 MiB, the most that can be opened again");
    EXPECT_EQ(testing::readBytes(path("limit.txt")), atLimit);

    // The format adds two quotes, CR and LF.
    text.resize(text.size() - 4);
    whole = text;
    const FileResult shorter = writeDocument(path("limit.txt"), TextPieces(&whole, 1));
    ASSERT_TRUE(shorter.ok()) << shorter.cause();
    std::u32string back;
    const FileResult reopened = readDocumentText(path("limit.txt"), back);
    ASSERT_TRUE(reopened.ok()) << reopened.cause();
    EXPECT_EQ(back, U"\"" + text + U"\"\r\n");
}

// Open reads a file a piece at a time and decodes each piece as it comes; Save
// encodes the text a piece at a time as it writes. Characters cut by the ends
// of the pieces arrive whole, and the file holds the bytes of the whole text.
TEST_F(DocumentFileTest, longFilesGoBothWaysInPiecesAsTheirWholeText)
{
    // Lines of 9 bytes after one of 1: the reads of 64 KiB end at every place in them.
    std::string utf8 = "a";
    while (utf8.size() < 300'000)
        utf8 += "\xF0\x9F\xA6\x8A\xC3\xA9\x93\r\n";
    std::string utf16 = "\xFF\xFE"
                        "a";
    while (utf16.size() < 300'000)
        utf16 += std::string("\x3E\xD8\x8A\xDD\xE9\0", 6);
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {{"UTF-8 with Windows-1252 bytes", utf8}, {"UTF-16 with pairs", utf16}};
    for (const auto& row : rows) {
        testing::writeBytes(path("doc.txt"), row.bytes);
        std::u32string text;
        const FileResult read = readDocumentText(path("doc.txt"), text);
        ASSERT_TRUE(read.ok()) << row.name << ": " << read.cause();
        EXPECT_TRUE(text == decodeFileText(row.bytes)) << row.name;

        // Pieces of every length from 1 up, as an edit buffer's blocks may be.
        std::vector<std::u32string_view> pieces;
        const std::u32string_view whole(text);
        for (std::size_t at = 0, size = 1; at < whole.size(); at += size, size = size % 5000 + 1)
            pieces.push_back(whole.substr(at, size));
        const FileResult written = writeDocument(path("saved.txt"), pieces);
        ASSERT_TRUE(written.ok()) << row.name << ": " << written.cause();
        EXPECT_TRUE(testing::readBytes(path("saved.txt")) == testing::documentBytes(text))
            << row.name;
    }
}

TEST_F(DocumentFileTest, aFileAboveTheLimitIsRefusedBeforeAnyOfItsTextIsTaken)
{
    testing::writeBytes(path("large.txt"), std::string(kMaxDocumentBytes + 1, 'x'));
    std::size_t taken = 0;
    const FileResult result = readDocument(
        path("large.txt"), [&taken](std::u32string_view piece) { taken += piece.size(); });
    EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + EFBIG);
    EXPECT_EQ(result.reason(), "File too large");
    EXPECT_EQ(taken, 0u);
}

} // namespace
} // namespace glossmill
