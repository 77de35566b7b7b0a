#include "textfiles/text_file.h"

#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossmill {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder.path(name); }

    void put(const std::string& name, const std::string& content) const
    {
        testing::writeBytes(path(name), content);
    }

    std::string contentOf(const std::string& name) const
    {
        return testing::readBytes(path(name)).value_or("");
    }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    mode_t modeOf(const std::string& name) const
    {
        struct stat status { };
        EXPECT_EQ(::stat(path(name).c_str(), &status), 0) << name;
        return status.st_mode & 07777;
    }

    testing::TemporaryFolder m_folder;
};

std::string allByteValues()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(TextFileTest, writeThenReadRoundTrip)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"document line", "\"ab\"\r\n"},
        {"every byte value", allByteValues()},
        {"several read chunks", std::string(300'000, 'x') + "end"},
    };
    for (const Case& row : cases) {
        const FileResult written = writeWholeFile(path("doc.txt"), row.bytes);
        ASSERT_TRUE(written.ok()) << row.name << ": " << written.cause();
        std::string back = "stale";
        const FileResult read = readWholeFile(path("doc.txt"), back);
        ASSERT_TRUE(read.ok()) << row.name << ": " << read.cause();
        EXPECT_EQ(back, row.bytes) << row.name;
    }
    EXPECT_EQ(entries(), std::vector<std::string> {"doc.txt"});
}

TEST_F(TextFileTest, writeReplacesLongerContentWhole)
{
    put("doc.txt", "a much longer old content");
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), "new").ok());
    EXPECT_EQ(contentOf("doc.txt"), "new");
}

TEST_F(TextFileTest, nameWithTrailingBlankIsKept)
{
    ASSERT_TRUE(writeWholeFile(path("file 1.txt "), "x").ok());
    EXPECT_EQ(entries(), std::vector<std::string> {"file 1.txt "});
    std::string back;
    ASSERT_TRUE(readWholeFile(path("file 1.txt "), back).ok());
    EXPECT_EQ(back, "x");
}

TEST_F(TextFileTest, longestValidNameIsWritten)
{
    const std::string name(NAME_MAX, 'n');
    ASSERT_TRUE(writeWholeFile(path(name), "x").ok());
    EXPECT_EQ(entries(), std::vector<std::string> {name});
}

TEST_F(TextFileTest, relativeNameIsTakenInTheWorkingFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_folder.path());
    const FileResult written = writeWholeFile("cutup Preferences.dat", "old");
    const FileResult rewritten = writeWholeFile("cutup Preferences.dat", "new");
    std::string back;
    const FileResult read = readWholeFile("cutup Preferences.dat", back);
    fs::current_path(before);

    EXPECT_TRUE(written.ok()) << written.cause();
    EXPECT_TRUE(rewritten.ok()) << rewritten.cause();
    EXPECT_TRUE(read.ok()) << read.cause();
    EXPECT_EQ(back, "new");
    EXPECT_EQ(entries(), std::vector<std::string> {"cutup Preferences.dat"});
}

TEST_F(TextFileTest, writeKeepsPermissionBitsOfExistingFile)
{
    put("doc.txt", "old");
    ASSERT_EQ(::chmod(path("doc.txt").c_str(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), "new").ok());
    EXPECT_EQ(modeOf("doc.txt"), 0640u);
}

TEST_F(TextFileTest, writeNewFileFollowsUmask)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), "new").ok());
    EXPECT_EQ(modeOf("doc.txt"), 0666u & ~mask);
}

TEST_F(TextFileTest, writeThroughSymlinkKeepsTheLink)
{
    fs::create_directory(path("real"));
    put("real/doc.txt", "old");
    fs::create_symlink("real/doc.txt", path("link.txt"));
    fs::create_symlink("real/new.txt", path("dangling.txt"));

    ASSERT_TRUE(writeWholeFile(path("link.txt"), "new").ok());
    ASSERT_TRUE(writeWholeFile(path("dangling.txt"), "created").ok());

    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.txt")));
    EXPECT_EQ(contentOf("real/doc.txt"), "new");
    EXPECT_EQ(contentOf("real/new.txt"), "created");
}

struct FailureCase {
    const char* name;
    std::string path;
    int code;
};

TEST_F(TextFileTest, readFailuresCarryTheirCodeAndLeaveBytesAlone)
{
    put("plain.txt", "content");
    fs::create_directory(path("folder"));
    const FailureCase cases[] = {
        {"missing file", path("missing.txt"), file_error::kPathNotFound},
        {"missing folder on the path", path("nowhere/doc.txt"), file_error::kPathNotFound},
        {"a file used as a folder", path("plain.txt/doc.txt"), file_error::kPathNotFound},
        {"a folder", path("folder"), file_error::kAccessRefused},
        {"empty name", "", file_error::kAccessRefused},
        {"NUL in the name", path(std::string("a\0b", 3)), file_error::kBadFileName},
        {"name too long", path(std::string(300, 'n')), file_error::kBadFileName},
    };
    for (const FailureCase& row : cases) {
        std::string bytes = "untouched";
        const FileResult result = readWholeFile(row.path, bytes);
        EXPECT_EQ(result.fileErrorCode(), row.code) << row.name << ": " << result.cause();
        EXPECT_EQ(bytes, "untouched") << row.name;
    }
}

TEST_F(TextFileTest, readFileAboveLimitFailsWithOwnCode)
{
    put("big.txt", "12345");
    std::string bytes = "untouched";
    EXPECT_TRUE(readWholeFile(path("big.txt"), bytes, 5).ok());
    EXPECT_EQ(bytes, "12345");

    bytes = "untouched";
    const FileResult result = readWholeFile(path("big.txt"), bytes, 4);
    EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + EFBIG);
    EXPECT_EQ(bytes, "untouched");
}

TEST_F(TextFileTest, writeFailuresCarryTheirCodeAndLeaveTargetAlone)
{
    put("readonly.txt", "old");
    ASSERT_EQ(::chmod(path("readonly.txt").c_str(), 0444), 0);
    put("plain.txt", "content");
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0666), 0);
    const FailureCase cases[] = {
        {"missing folder on the path", path("nowhere/doc.txt"), file_error::kPathNotFound},
        {"a file used as a folder", path("plain.txt/doc.txt"), file_error::kPathNotFound},
        {"a folder", path("folder"), file_error::kAccessRefused},
        {"a name ending in a slash", path("new/"), file_error::kAccessRefused},
        {"read-only file", path("readonly.txt"), file_error::kAccessRefused},
        {"a pipe", path("pipe"), file_error::kAccessRefused},
        {"empty name", "", file_error::kAccessRefused},
        {"NUL in the name", path(std::string("a\0b", 3)), file_error::kBadFileName},
        {"name too long", path(std::string(300, 'n')), file_error::kBadFileName},
    };
    for (const FailureCase& row : cases) {
        const FileResult result = writeWholeFile(row.path, "new");
        EXPECT_EQ(result.fileErrorCode(), row.code) << row.name << ": " << result.cause();
    }
    EXPECT_EQ(contentOf("readonly.txt"), "old");
    EXPECT_EQ(modeOf("readonly.txt"), 0444u);
    EXPECT_EQ(contentOf("plain.txt"), "content");
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_EQ(
        entries(), (std::vector<std::string> {"folder", "pipe", "plain.txt", "readonly.txt"}));
}

// Writes the first `room` bytes, then fails as a full disk does.
WriteFunction diskFullAfter(std::size_t room)
{
    return [room](int fd, const char* data, std::size_t size) mutable -> std::ptrdiff_t {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::ptrdiff_t written = ::write(fd, data, std::min(size, room));
        if (written > 0)
            room -= static_cast<std::size_t>(written);
        return written;
    };
}

TEST_F(TextFileTest, diskFullHalfWayLeavesOldContentAndNoTemporaryFile)
{
    put("doc.txt", "old content");
    const std::string replacement(1000, 'n');

    const FileResult overwrite = writeWholeFile(path("doc.txt"), replacement, diskFullAfter(500));
    EXPECT_EQ(overwrite.fileErrorCode(), file_error::kOtherBase + ENOSPC) << overwrite.cause();
    EXPECT_EQ(contentOf("doc.txt"), "old content");

    const FileResult create = writeWholeFile(path("new.txt"), replacement, diskFullAfter(500));
    EXPECT_EQ(create.fileErrorCode(), file_error::kOtherBase + ENOSPC) << create.cause();

    EXPECT_EQ(entries(), std::vector<std::string> {"doc.txt"});
}

TEST_F(TextFileTest, writeSurvivesShortWritesAndInterruptions)
{
    bool interrupt = true;
    const WriteFunction trickle = [&interrupt](int fd, const char* data, std::size_t size) {
        interrupt = !interrupt;
        if (!interrupt) {
            errno = EINTR;
            return std::ptrdiff_t {-1};
        }
        return static_cast<std::ptrdiff_t>(::write(fd, data, std::min<std::size_t>(size, 3)));
    };
    const std::string bytes = allByteValues();
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), bytes, trickle).ok());
    EXPECT_EQ(contentOf("doc.txt"), bytes);
}

TEST(FileResultFromErrnoTest, mapsToFileErrorCodes)
{
    struct Case {
        int errnoValue;
        int code;
    };
    const Case cases[] = {
        {ENOENT, 53},
        {ENOTDIR, 53},
        {EACCES, 75},
        {EPERM, 75},
        {EROFS, 75},
        {EISDIR, 75},
        {ENAMETOOLONG, 52},
        {EINVAL, 52},
    };
    for (const Case& row : cases) {
        const FileResult result = FileResult::fromErrno(row.errnoValue, "x");
        EXPECT_FALSE(result.ok()) << row.errnoValue;
        EXPECT_EQ(result.fileErrorCode(), row.code) << "errno " << row.errnoValue;
    }
}

TEST(FileResultFromErrnoTest, otherErrorsGetTheirOwnDistinctCodes)
{
    const std::vector<int> special
        = {ENOENT, ENOTDIR, EACCES, EPERM, EROFS, EISDIR, ENAMETOOLONG, EINVAL};
    std::vector<int> seen;
    for (int e = 1; e < 134; ++e) {
        if (std::find(special.begin(), special.end(), e) != special.end())
            continue;
        const int code = FileResult::fromErrno(e, "x").fileErrorCode();
        EXPECT_GT(code, 75) << "errno " << e;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), code), seen.end()) << "errno " << e;
        seen.push_back(code);
    }
}

} // namespace
} // namespace glossmill
