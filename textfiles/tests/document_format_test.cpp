#include "textfiles/document_format.h"

#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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
    const FileResult opened = readDocument(path("limit.txt"), text);
    ASSERT_TRUE(opened.ok()) << opened.cause();

    const FileResult saved = writeDocument(path("limit.txt"), text);
    EXPECT_EQ(saved.fileErrorCode(), file_error::kOtherBase + EFBIG);
    EXPECT_EQ(saved.reason(),
        "The document would be larger than 32 MiB, the most that can be opened again");
    EXPECT_EQ(testing::readBytes(path("limit.txt")), atLimit);

    // The format adds two quotes, CR and LF.
    text.resize(text.size() - 4);
    const FileResult shorter = writeDocument(path("limit.txt"), text);
    ASSERT_TRUE(shorter.ok()) << shorter.cause();
    std::u32string back;
    const FileResult reopened = readDocument(path("limit.txt"), back);
    ASSERT_TRUE(reopened.ok()) << reopened.cause();
    EXPECT_EQ(back, U"\"" + text + U"\"\r\n");
}

TEST_F(DocumentFileTest, aFileAboveTheLimitIsRefusedAndTheTextLeftAlone)
{
    testing::writeBytes(path("large.txt"), std::string(kMaxDocumentBytes + 1, 'x'));
    std::u32string text = U"kept";
    const FileResult result = readDocument(path("large.txt"), text);
    EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + EFBIG);
    EXPECT_EQ(result.reason(), "File too large");
    EXPECT_EQ(text, U"kept");
}

} // namespace
} // namespace glossmill
