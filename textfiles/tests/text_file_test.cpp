/*
 * Checks readWholeFile and writeWholeFile on real files in a temporary folder: round trips of any
 * bytes and names, modes, owners and links kept, refused kinds of file, a read bound, failure
 * codes, and what a failing, limited or killed write leaves of the old file. Hooks from the
 * testing headers act only while their object lives: ScriptedWrites passes each write through a
 * function given fd, data, size and offset and can watch each WriteStep, while FileSizeLimit and
 * Ext2Disk set up a size limit and a small disk, so several tests keep each write in its own
 * block. Tests that change user or must survive a kill run the write in a forked child through
 * runInChild. The last tests check how FileResult::fromErrno maps errno values to file error
 * codes.
 */
#include "textfiles/text_file.h"

#include "textfiles/testing/ext2_disk.h"
#include "textfiles/testing/file_bytes.h"
#include "textfiles/testing/file_size_limit.h"
#include "textfiles/testing/scripted_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glossmill {

// gtest calls PrintTo to show an OldFile in a failure message; the names are indexed by the enum's
// value, so their order must follow the enum's.
void PrintTo(OldFile oldFile, std::ostream* out)
{
    constexpr const char* kNames[] = {"Kept", "Restored", "MayBeDamaged"};
    *out << kNames[static_cast<int>(oldFile)];
}

namespace {

namespace fs = std::filesystem;

// More than any file these tests read.
constexpr std::size_t kAnyLength = std::size_t {1} << 20;

// Each test gets its own temporary folder, and names passed to the helpers are taken inside it.
class TextFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder.path(name); }

    void put(const std::string& name, const std::string& content) const
    {
        testing::writeBytes(path(name), content);
    }

    std::string contentOf(const std::string& name) const
    {
        // A missing or unreadable file reads as empty.
        return testing::readBytes(path(name)).value_or("");
    }

    // The folder's names sorted, so they compare with a sorted literal list whatever order the
    // directory gives; the tests use this to show no temporary file is left.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    mode_t modeOf(const std::string& name) const { return statusOf(name).st_mode & 07777; }

    // stat follows symbolic links, so the status of a link is that of its target.
    struct stat statusOf(const std::string& name) const
    {
        struct stat status { };
        EXPECT_EQ(::stat(path(name).c_str(), &status), 0) << name;
        return status;
    }

    testing::TemporaryFolder m_folder;
};

// All 256 byte values, NUL and bytes that are not valid UTF-8 by themselves included, so a round
// trip shows the file layer changes no byte.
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
    // The last row, 300,003 bytes, is long enough for the read to take more than one chunk, as its
    // name says.
    const Case cases[] = {
        {"empty", ""},
        {"document line", "\"ab\"\r\n"},
        {"every byte value", allByteValues()},
        {"several read chunks", std::string(300'000, 'x') + "end"},
    };
    for (const Case& row : cases) {
        const FileResult written = writeWholeFile(path("doc.txt"), row.bytes);
        ASSERT_TRUE(written.ok()) << row.name << ": " << written.cause();
        // The target string starts non-empty, so a read of an empty file must clear it rather than
        // add to it.
        std::string back = "stale";
        const FileResult read = readWholeFile(path("doc.txt"), back, kAnyLength);
        ASSERT_TRUE(read.ok()) << row.name << ": " << read.cause();
        EXPECT_EQ(back, row.bytes) << row.name;
    }
    // Four writes to one name leave that name alone in the folder.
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
    // The trailing blank is part of the name; nothing trims it.
    ASSERT_TRUE(writeWholeFile(path("file 1.txt "), "x").ok());
    EXPECT_EQ(entries(), std::vector<std::string> {"file 1.txt "});
    std::string back;
    ASSERT_TRUE(readWholeFile(path("file 1.txt "), back, kAnyLength).ok());
    EXPECT_EQ(back, "x");
}

TEST_F(TextFileTest, longestValidNameIsWritten)
{
    // NAME_MAX bytes, the longest a single name may be.
    const std::string name(NAME_MAX, 'n');
    ASSERT_TRUE(writeWholeFile(path(name), "x").ok());
    EXPECT_EQ(entries(), std::vector<std::string> {name});
}

TEST_F(TextFileTest, relativeNameIsTakenInTheWorkingFolder)
{
    const fs::path before = fs::current_path();
    // The working folder is put back before any check, so a failed check cannot leave it changed
    // for later tests.
    fs::current_path(m_folder.path());
    const FileResult written = writeWholeFile("cutup Preferences.dat", "old");
    const FileResult rewritten = writeWholeFile("cutup Preferences.dat", "new");
    std::string back;
    const FileResult read = readWholeFile("cutup Preferences.dat", back, kAnyLength);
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
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), "new").ok());
    // A new file gets 0666 less the mask, as open() with mode 0666 would give it.
    EXPECT_EQ(modeOf("doc.txt"), 0666u & ~mask);
}

TEST_F(TextFileTest, writeThroughSymlinkKeepsTheLink)
{
    fs::create_directory(path("real"));
    put("real/doc.txt", "old");
    // A relative link target resolves from the link's own folder, here the test folder.
    fs::create_symlink("real/doc.txt", path("link.txt"));
    // A dangling link: its target does not exist yet.
    fs::create_symlink("real/new.txt", path("dangling.txt"));

    const ino_t before = statusOf("real/doc.txt").st_ino;

    ASSERT_TRUE(writeWholeFile(path("link.txt"), "new").ok());
    ASSERT_TRUE(writeWholeFile(path("dangling.txt"), "created").ok());

    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.txt")));
    EXPECT_EQ(contentOf("real/doc.txt"), "new");
    EXPECT_EQ(contentOf("real/new.txt"), "created");
    // Written in place through the link the kernel followed, never renamed over
    // a path that this program worked out from the link.
    EXPECT_EQ(statusOf("real/doc.txt").st_ino, before);
    // Only doc.txt and new.txt are in real: no temporary file remains beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("real")), fs::directory_iterator()), 2);
}

TEST_F(TextFileTest, writeKeepsEveryNameOfAHardLinkedFile)
{
    put("doc.txt", "old content");
    fs::create_hard_link(path("doc.txt"), path("other name.txt"));
    const ino_t before = statusOf("doc.txt").st_ino;

    const FileResult written = writeWholeFile(path("doc.txt"), "new");

    ASSERT_TRUE(written.ok()) << written.cause();
    EXPECT_EQ(contentOf("doc.txt"), "new");
    EXPECT_EQ(contentOf("other name.txt"), "new");
    // Same inode and two links still: the file was written in place, which is why the second name
    // sees the new bytes.
    EXPECT_EQ(statusOf("doc.txt").st_ino, before);
    EXPECT_EQ(statusOf("doc.txt").st_nlink, 2u);
    EXPECT_EQ(entries(), (std::vector<std::string> {"doc.txt", "other name.txt"}));
}

TEST_F(TextFileTest, namesAreTheBytesTheyAre)
{
    // Raw bytes in the names, not all of them valid UTF-8; they must reach the file system
    // unchanged.
    const std::string names[] = {"file 1.txt ", "caf\xE9.txt", "\xFF\xFE name"};
    for (const std::string& name : names) {
        ASSERT_TRUE(writeWholeFile(path(name), name).ok()) << name;
        std::string back;
        ASSERT_TRUE(readWholeFile(path(name), back, kAnyLength).ok()) << name;
        EXPECT_EQ(back, name);
    }
    // Sorted by byte value, so the name led by 0xFF comes last.
    EXPECT_EQ(
        entries(), (std::vector<std::string> {"caf\xE9.txt", "file 1.txt ", "\xFF\xFE name"}));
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
    // A missing file, a missing folder and a file used as a folder share one code; a folder and an
    // empty name are refused; a NUL inside the name and a 300-byte component are bad names.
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
        // On any failure the caller's string must stay as it was.
        std::string bytes = "untouched";
        const FileResult result = readWholeFile(row.path, bytes, kAnyLength);
        EXPECT_EQ(result.fileErrorCode(), row.code) << row.name << ": " << result.cause();
        EXPECT_EQ(bytes, "untouched") << row.name;
    }
}

TEST_F(TextFileTest, readRefusesAnythingButARegularFileWithoutWaiting)
{
    // A pipe that nobody writes to would block a plain open() for ever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0666), 0);
    fs::create_symlink(path("pipe"), path("link to pipe"));
    fs::create_directory(path("folder"));
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    // Everything that is not a regular file, a link to a pipe included, is refused as "Not a
    // regular file" before any read, so nothing waits on a pipe or reads an endless device; a
    // folder gets "Is a directory".
    const Case cases[] = {
        {"a named pipe", path("pipe"), "Not a regular file"},
        {"a link to a named pipe", path("link to pipe"), "Not a regular file"},
        {"endless zeros", "/dev/zero", "Not a regular file"},
        {"endless random bytes", "/dev/urandom", "Not a regular file"},
        {"an empty device", "/dev/null", "Not a regular file"},
        {"a folder", path("folder"), "Is a directory"},
    };
    for (const Case& row : cases) {
        std::string bytes = "untouched";
        const FileResult result = readWholeFile(row.path, bytes, kAnyLength);
        EXPECT_EQ(result.fileErrorCode(), file_error::kAccessRefused) << row.name;
        EXPECT_EQ(result.reason(), row.reason) << row.name;
        EXPECT_EQ(bytes, "untouched") << row.name;
    }
    // Refusing the pipe left it as it was.
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

// Files under /proc claim a size of 0 and hold more: the bound holds all the same.
TEST_F(TextFileTest, readStopsAtItsBoundWhateverSizeTheFileClaims)
{
    std::string bytes = "untouched";
    // A bound of 16 bytes: the file claims size 0 yet holds more, so the bound must hold on the
    // bytes read, not the size claimed, and the read fails with the too-large code.
    const FileResult result = readWholeFile("/proc/self/maps", bytes, 16);
    EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + EFBIG) << result.cause();
    EXPECT_EQ(bytes, "untouched");
}

TEST_F(TextFileTest, readFileAboveLimitFailsWithOwnCode)
{
    put("big.txt", "12345");
    std::string bytes = "untouched";
    // The bound is inclusive: 5 bytes pass a bound of 5 and fail a bound of 4.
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
    fs::create_symlink("pipe", path("link to pipe"));
    fs::create_symlink("readonly.txt", path("link to readonly"));
    // A read-only file is refused though its folder may be written, so the save does not replace
    // it through the folder; a name ending in a slash, pipes, devices and links to them are
    // refused too.
    const FailureCase cases[] = {
        {"missing folder on the path", path("nowhere/doc.txt"), file_error::kPathNotFound},
        {"a file used as a folder", path("plain.txt/doc.txt"), file_error::kPathNotFound},
        {"a folder", path("folder"), file_error::kAccessRefused},
        {"a name ending in a slash", path("new/"), file_error::kAccessRefused},
        {"read-only file", path("readonly.txt"), file_error::kAccessRefused},
        {"a pipe", path("pipe"), file_error::kAccessRefused},
        {"a link to a pipe", path("link to pipe"), file_error::kAccessRefused},
        {"a link to a read-only file", path("link to readonly"), file_error::kAccessRefused},
        {"a device", "/dev/null", file_error::kAccessRefused},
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
    // No case left a new file or a temporary file; the folder holds only what was set up.
    EXPECT_EQ(entries(),
        (std::vector<std::string> {
            "folder", "link to pipe", "link to readonly", "pipe", "plain.txt", "readonly.txt"}));
}

TEST_F(TextFileTest, diskFullHalfWayLeavesOldContentAndNoTemporaryFile)
{
    put("doc.txt", "old content");
    const std::string replacement(1000, 'n');

    // The results are kept outside the blocks so each hook ends before anything is checked.
    FileResult overwrite = FileResult::success();
    FileResult create = FileResult::success();
    {
        // Room for 500 of the 1000 bytes: the write fails with the disk-full code.
        const testing::ScriptedWrites disk(testing::diskFullAfter(500));
        overwrite = writeWholeFile(path("doc.txt"), replacement);
    }
    {
        const testing::ScriptedWrites disk(testing::diskFullAfter(500));
        create = writeWholeFile(path("new.txt"), replacement);
    }
    EXPECT_EQ(overwrite.fileErrorCode(), file_error::kOtherBase + ENOSPC) << overwrite.cause();
    EXPECT_EQ(contentOf("doc.txt"), "old content");
    EXPECT_EQ(create.fileErrorCode(), file_error::kOtherBase + ENOSPC) << create.cause();

    // The new file was never created and no temporary file remains.
    EXPECT_EQ(entries(), std::vector<std::string> {"doc.txt"});
}

TEST_F(TextFileTest, aWriteInPlaceThatFailsPartWayIsReported)
{
    put("doc.txt", "old content");
    // A second name makes the file be written in place rather than through a temporary file.
    fs::create_hard_link(path("doc.txt"), path("link.txt"));
    const testing::ScriptedWrites disk(testing::diskFullAfter(500));
    const FileResult result = writeWholeFile(path("doc.txt"), std::string(1000, 'n'));
    EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + ENOSPC) << result.cause();
    EXPECT_EQ(result.reason(), "No space left on device");
    EXPECT_EQ(entries(), (std::vector<std::string> {"doc.txt", "link.txt"}));
}

// A file written in place (here one with a second name) is given its new size
// before any old byte changes, so a disk that fills up stops the write while the
// file still holds its old bytes, on file systems that cannot reserve room as
// on any other. A write that fails after that puts the old bytes back.
TEST_F(TextFileTest, aWriteInPlaceThatFailsPartWayLeavesOrPutsBackTheOldFile)
{
    const std::string longer(3000, 'n');
    const std::string shorter(1000, 'n');
    struct Case {
        const char* name;
        std::string oldBytes;
        std::string newBytes;
        testing::WriteAt disk;
        OldFile oldFile;
    };
    // Old 1000 bytes and new 3000: the file first grows by 2000 bytes past its old end. Room for
    // 1500 or 2000 stops the write before any old byte changes, so the old file is Kept. Room for
    // 2500 fails halfway over the old bytes: when the failure happens once the old bytes go back,
    // Restored; when the disk stays full they cannot, MayBeDamaged. Shrinking 3000 to 1000 needs
    // no room and fails once after 500 bytes, Restored.
    const Case cases[] = {
        {"longer text, disk full past the old end", std::string(1000, 'o'), longer,
            testing::diskFullAfter(1500), OldFile::Kept},
        {"longer text into an empty file, disk full", "", longer, testing::diskFullAfter(1500),
            OldFile::Kept},
        // 2000 bytes past the old end, then none or half of the old bytes.
        {"longer text, disk full just before the old bytes", std::string(1000, 'o'), longer,
            testing::diskFullAfter(2000), OldFile::Kept},
        {"longer text, a write over the old bytes fails once", std::string(1000, 'o'), longer,
            testing::diskFullOnceAfter(2500), OldFile::Restored},
        {"shorter text, a write over the old bytes fails once", std::string(3000, 'o'), shorter,
            testing::diskFullOnceAfter(500), OldFile::Restored},
        {"longer text, the disk stays full over the old bytes", std::string(1000, 'o'), longer,
            testing::diskFullAfter(2500), OldFile::MayBeDamaged},
    };
    for (const Case& row : cases) {
        // Both names go first, so each row starts from a fresh file and link.
        fs::remove(path("doc.txt"));
        fs::remove(path("second name.txt"));
        put("doc.txt", row.oldBytes);
        fs::create_hard_link(path("doc.txt"), path("second name.txt"));

        FileResult result = FileResult::success();
        {
            const testing::ScriptedWrites disk(row.disk);
            result = writeWholeFile(path("doc.txt"), row.newBytes);
        }

        EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + ENOSPC) << row.name;
        EXPECT_EQ(result.reason(), "No space left on device") << row.name;
        EXPECT_EQ(result.oldFile(), row.oldFile) << row.name << ": " << result.cause();
        // MayBeDamaged promises nothing about the bytes, so only the names are checked.
        if (row.oldFile != OldFile::MayBeDamaged) {
            // The length is compared apart, and the bytes with EXPECT_TRUE, so a failure reports
            // two lengths rather than printing thousands of bytes.
            EXPECT_EQ(contentOf("doc.txt").size(), row.oldBytes.size()) << row.name;
            EXPECT_TRUE(contentOf("doc.txt") == row.oldBytes) << row.name;
            EXPECT_TRUE(contentOf("second name.txt") == row.oldBytes) << row.name;
        }
        EXPECT_EQ(entries(), (std::vector<std::string> {"doc.txt", "second name.txt"})) << row.name;
    }
}

// Bytes handed to a write in pieces of one size, as a long text is encoded; a
// source may claim more bytes than it has.
class BytesInPieces final : public ByteSource {
public:
    // The size claimed is the larger of claimed and the true length, so a source can claim more
    // bytes than it has but never fewer.
    BytesInPieces(std::string bytes, std::size_t pieceSize, std::size_t claimed = 0)
        : m_bytes(std::move(bytes))
        , m_pieceSize(pieceSize)
        , m_size(std::max(claimed, m_bytes.size()))
    {
    }
    std::size_t size() const override { return m_size; }
    bool produce(const std::function<bool(std::string_view)>& take) const override
    {
        // Pieces of pieceSize bytes, the last one shorter; a taker that returns false stops the
        // loop and produce reports false.
        for (std::size_t at = 0; at < m_bytes.size(); at += m_pieceSize) {
            if (!take(std::string_view(m_bytes).substr(at, m_pieceSize)))
                return false;
        }
        return true;
    }

private:
    std::string m_bytes;
    std::size_t m_pieceSize;
    std::size_t m_size;
};

// A write takes its bytes a piece at a time, more than once where it writes in
// place, and keeps every guarantee of a write from one string; a source that
// ends before the size it claimed fails and leaves the old file.
TEST_F(TextFileTest, aWriteOfBytesInPiecesKeepsEveryGuaranteeOfAWholeWrite)
{
    const std::string longer(3000, 'n');
    const std::string shorter(1000, 'n');
    const std::string oldShort(1000, 'o');
    const std::string oldLong(3000, 'o');
    struct Case {
        const char* name;
        bool inPlace; // the file has a second name
        const std::string& oldBytes;
        const std::string& newBytes;
        std::size_t claimed;
        std::function<testing::WriteAt()> disk; // empty: the system's writes
        int code;
        OldFile oldFile;
    };
    // Returns a factory: each call builds a fresh WriteAt, so a row's script starts anew when that
    // row runs.
    const auto fullOnceAfter
        = [](std::size_t room) { return [room] { return testing::diskFullOnceAfter(room); }; };
    const int none = 0;
    const int full = file_error::kOtherBase + ENOSPC;
    // A source that ends before its claimed size fails with the code for EIO.
    const int cutShort = file_error::kOtherBase + EIO;
    const Case cases[] = {
        {"through a temporary file", false, oldShort, longer, 0, {}, none, OldFile::Kept},
        {"in place, longer", true, oldShort, longer, 0, {}, none, OldFile::Kept},
        {"in place, shorter", true, oldLong, shorter, 0, {}, none, OldFile::Kept},
        {"in place, a write over the old bytes fails once", true, oldShort, longer, 0,
            fullOnceAfter(2500), full, OldFile::Restored},
        {"in place, shorter, a write over the old bytes fails once", true, oldLong, shorter, 0,
            fullOnceAfter(500), full, OldFile::Restored},
        {"through a temporary file, the source ends short", false, oldShort, shorter, 3000, {},
            cutShort, OldFile::Kept},
        {"in place, the source ends short", true, oldShort, shorter, 3000, {}, cutShort,
            OldFile::Kept},
    };
    for (const Case& row : cases) {
        // The folder is emptied and made again, so a row finds only its own files.
        fs::remove_all(m_folder.path());
        fs::create_directory(m_folder.path());
        put("doc.txt", row.oldBytes);
        if (row.inPlace)
            fs::create_hard_link(path("doc.txt"), path("second name.txt"));

        FileResult result = FileResult::success();
        {
            const testing::ScriptedWrites disk(row.disk ? row.disk() : testing::WriteAt());
            // Pieces of 7 bytes, which divides neither 1000 nor 3000, so the last piece is short:
            // 3000 = 428 × 7 + 4.
            result = writeWholeFile(path("doc.txt"), BytesInPieces(row.newBytes, 7, row.claimed));
        }

        EXPECT_EQ(result.fileErrorCode(), row.code) << row.name << ": " << result.cause();
        EXPECT_EQ(result.oldFile(), row.oldFile) << row.name << ": " << result.cause();
        // On success the new bytes, on any failure the old ones.
        const std::string& wanted = row.code == none ? row.newBytes : row.oldBytes;
        EXPECT_TRUE(contentOf("doc.txt") == wanted) << row.name;
        if (row.inPlace) {
            EXPECT_TRUE(contentOf("second name.txt") == wanted) << row.name;
        }
        // Two names for a file written in place, one otherwise: no temporary file remains.
        EXPECT_EQ(entries().size(), row.inPlace ? 2u : 1u) << row.name;
    }
}

// The same on a real disk that fills up, with a file system that cannot reserve
// room ahead: a hard-linked file and one behind a symbolic link, written in
// place, keep every old byte when the disk is full before the new text fits,
// and a shorter text, which needs no new room, is saved on a full disk.
TEST_F(TextFileTest, aWriteInPlaceOnAFullExt2DiskLeavesTheOldFile)
{
    // An ext2 disk of 8 MiB under the test folder; when it cannot be mounted the test is skipped
    // with the reason.
    const testing::Ext2Disk disk(m_folder.path(), 8 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string old(1'000'000, 'o');
    // 2,999,998 letters and two quotes: 3,000,000 bytes, 2,000,000 more than the old file.
    const std::string longer = "\"" + std::string(2'999'998, 'n') + "\"";
    struct Case {
        const char* name;
        const char* written; // the name that the save writes to
        std::string newBytes;
        bool fits;
    };
    const Case cases[] = {
        {"hard-linked file", "hard-linked.txt", longer, false},
        {"through a symbolic link", "link.txt", longer, false},
        {"shorter text on a full disk", "hard-linked.txt", std::string(400'000, 's'), true},
    };
    testing::writeBytes(disk.path("hard-linked.txt"), old);
    fs::create_hard_link(disk.path("hard-linked.txt"), disk.path("second name.txt"));
    testing::writeBytes(disk.path("linked.txt"), old);
    fs::create_symlink("linked.txt", disk.path("link.txt"));
    disk.fillUpTo("filler", 1'500'000);
    // More than 1,000,000 bytes free, yet in the first two cases the 2,000,000 extra bytes are
    // expected not to fit.
    ASSERT_GT(disk.freeBytes(), 1'000'000u);

    for (const Case& row : cases) {
        // The shorter case runs after the filler is set to 0, the full disk of its name; 400,000
        // bytes replace 1,000,000 in place, so no new room is needed.
        if (row.fits)
            disk.fillUpTo("filler", 0);
        const FileResult result = writeWholeFile(disk.path(row.written), row.newBytes);
        // A failed save must leave the whole old file, a successful one the new bytes.
        const std::string expected = row.fits ? row.newBytes : old;

        if (row.fits) {
            EXPECT_TRUE(result.ok()) << row.name << ": " << result.cause();
        } else {
            EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + ENOSPC)
                << row.name << ": " << result.cause();
            EXPECT_EQ(result.oldFile(), OldFile::Kept) << row.name << ": " << result.cause();
        }
        const std::string saved = testing::readBytes(disk.path(row.written)).value_or("");
        EXPECT_EQ(saved.size(), expected.size()) << row.name;
        EXPECT_TRUE(saved == expected) << row.name;
    }
    // The last case wrote through hard-linked.txt in place, so its second name holds the shorter
    // text.
    EXPECT_TRUE(testing::readBytes(disk.path("second name.txt")) == std::string(400'000, 's'));
    // The link's target kept its old bytes and the link is still a link.
    EXPECT_TRUE(testing::readBytes(disk.path("linked.txt")) == old);
    EXPECT_TRUE(fs::is_symlink(disk.path("link.txt")));
}

// The size limit is known before the first byte is written, so even a file that
// is written in place keeps its old content.
TEST_F(TextFileTest, aWriteBeyondTheFileSizeLimitLeavesTheFileAsItWas)
{
    put("single.txt", "old content");
    put("linked.txt", "old content");
    fs::create_hard_link(path("linked.txt"), path("second name.txt"));
    fs::create_directory(path("real"));
    put("real/target.txt", "old content");
    fs::create_symlink("real/target.txt", path("link.txt"));
    const auto before = entries();
    const std::string replacement(4096, 'n');
    // One name, two names, a symbolic link and a file not there yet; 4096 bytes are four times the
    // limit of 1024.
    for (const char* name : {"single.txt", "linked.txt", "link.txt", "new.txt"}) {
        FileResult result = FileResult::success();
        {
            const testing::FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.isSet());
            result = writeWholeFile(path(name), replacement);
        }
        EXPECT_EQ(result.fileErrorCode(), file_error::kOtherBase + EFBIG) << name;
        EXPECT_EQ(result.reason(), "File too large") << name;
    }
    EXPECT_EQ(contentOf("single.txt"), "old content");
    EXPECT_EQ(contentOf("linked.txt"), "old content");
    EXPECT_EQ(contentOf("second name.txt"), "old content");
    EXPECT_EQ(contentOf("real/target.txt"), "old content");
    // No file was created and no temporary file remains.
    EXPECT_EQ(entries(), before);
}

TEST_F(TextFileTest, writeSurvivesShortWritesAndInterruptions)
{
    // Every call flips the flag, starting from true: odd calls fail with EINTR and even calls
    // write at most 3 bytes. The 256 bytes take 86 short writes, each after an interruption, so
    // the writer must retry on EINTR and resume at the offset reached.
    bool interrupt = true;
    const testing::ScriptedWrites trickle(
        [&interrupt](int fd, const char* data, std::size_t size, off_t offset) {
            interrupt = !interrupt;
            if (!interrupt) {
                errno = EINTR;
                return std::ptrdiff_t {-1};
            }
            return static_cast<std::ptrdiff_t>(
                ::pwrite(fd, data, std::min<std::size_t>(size, 3), offset));
        });
    const std::string bytes = allByteValues();
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), bytes).ok());
    EXPECT_EQ(contentOf("doc.txt"), bytes);
}

// What a child process reports back through a pipe. The child ends with
// _exit, so nothing of the test program runs twice.
struct ChildOutcome {
    std::string output;
    int status = 0;
};

// Runs work in a forked child and returns what it wrote to the pipe with its wait status; a child
// killed by a signal gives no output and a status that shows the signal. If the pipe cannot be
// made the output says so and the status stays 0.
ChildOutcome runInChild(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {"pipe failed", 0};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string output = work();
        [[maybe_unused]] const auto written = ::write(channel[1], output.data(), output.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent closed its write end just above; the child's copy closes when it exits, so the
    // read below then returns 0 and the loop ends.
    ChildOutcome outcome;
    char buffer[256];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        // A read cut short by a signal is tried again; any other error ends reading.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        outcome.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    ::waitpid(child, &outcome.status, 0);
    return outcome;
}

std::string describe(const FileResult& result)
{
    // The code, a space and the reason: a success gives "0 ", a code of 0 and no reason.
    return std::to_string(result.fileErrorCode()) + " " + result.reason();
}

// The users that the tests act as when they run as root. No account is needed.
constexpr uid_t kWriter = 65534;
constexpr uid_t kOtherUser = 65533;

// Supplementary groups go first, then group, then user: once the user is no longer root, the group
// could no longer be changed.
bool becomeUser(uid_t uid)
{
    // The group number equals the user number, as in the chown calls of the tests.
    const auto gid = static_cast<gid_t>(uid);
    return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0
        && ::setresuid(uid, uid, uid) == 0;
}

// Writes in a child process, as kWriter when the test runs as root, else as
// the test's own user.
std::string writeAsWriter(const std::string& path, const std::string& bytes)
{
    // In a child, so the change of user cannot reach the test process.
    return runInChild([&] {
        if (::geteuid() == 0 && !becomeUser(kWriter))
            return std::string("could not change user");
        return describe(writeWholeFile(path, bytes));
    }).output;
}

struct Owner {
    uid_t uid;
    gid_t gid;
};

// lstat reports the owner of a link itself, not of its target.
Owner ownerOf(const std::string& path)
{
    struct stat status { };
    ::lstat(path.c_str(), &status);
    return {status.st_uid, status.st_gid};
}

// Where the folder cannot take a temporary file or a rename, or the new file
// could not be given the old one's owner, the file is written in place: the
// write works wherever the file itself may be written, and the file keeps its
// owner, group, mode and inode.
TEST_F(TextFileTest, aFileThatMayBeWrittenIsWrittenWhateverItsFolderAllows)
{
    const bool root = ::geteuid() == 0;
    const uid_t writer = root ? kWriter : ::geteuid();
    struct Case {
        const char* name;
        mode_t folderMode;
        bool ownedByWriter;
    };
    const Case cases[] = {
        {"own file in a folder that may not be written", 0555, true},
        {"another user's file in a folder that may not be written", 0555, false},
        {"another user's file in a folder anyone may write", 0777, false},
        {"another user's file in a sticky folder", 01777, false},
    };
    // 0755 on the test folder lets kWriter reach the folders inside it.
    fs::permissions(m_folder.path(), fs::perms(0755));
    int index = 0;
    for (const Case& row : cases) {
        if (!row.ownedByWriter && !root)
            continue; // only root can give a file to another user
        const std::string folder = "folder " + std::to_string(index++);
        const std::string name = folder + "/doc.txt";
        fs::create_directory(path(folder));
        put(name, "old content");
        // Mode 0666 lets the writer write the file whoever owns it.
        ASSERT_EQ(::chmod(path(name).c_str(), 0666), 0);
        const uid_t owner = row.ownedByWriter ? writer : kOtherUser;
        if (root) {
            ASSERT_EQ(::chown(path(name).c_str(), owner, static_cast<gid_t>(owner)), 0);
        }
        // The folder's mode is set only after the file is put, since 0555 would bar making it.
        ASSERT_EQ(::chmod(path(folder).c_str(), row.folderMode), 0);
        const ino_t before = statusOf(name).st_ino;

        EXPECT_EQ(writeAsWriter(path(name), "new"), "0 ") << row.name;

        EXPECT_EQ(contentOf(name), "new") << row.name;
        EXPECT_EQ(statusOf(name).st_ino, before) << row.name;
        EXPECT_EQ(ownerOf(path(name)).uid, owner) << row.name;
        EXPECT_EQ(ownerOf(path(name)).gid, static_cast<gid_t>(owner)) << row.name;
        EXPECT_EQ(modeOf(name), 0666u) << row.name;
        // One entry in the folder: no temporary file remains.
        EXPECT_EQ(std::distance(fs::directory_iterator(path(folder)), fs::directory_iterator()), 1)
            << row.name;
    }
}

TEST_F(TextFileTest, aFileOfAnotherUserIsReplacedWithItsOwnerByRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    put("doc.txt", "old content");
    ASSERT_EQ(::chown(path("doc.txt").c_str(), kOtherUser, static_cast<gid_t>(kOtherUser)), 0);
    ASSERT_EQ(::chmod(path("doc.txt").c_str(), 0640), 0);

    // As root the file may be replaced through a new one, yet the result must keep the other
    // user's owner, group and 0640.
    ASSERT_TRUE(writeWholeFile(path("doc.txt"), "new").ok());

    EXPECT_EQ(contentOf("doc.txt"), "new");
    EXPECT_EQ(ownerOf(path("doc.txt")).uid, kOtherUser);
    EXPECT_EQ(ownerOf(path("doc.txt")).gid, static_cast<gid_t>(kOtherUser));
    EXPECT_EQ(modeOf("doc.txt"), 0640u);
}

// In a sticky folder that anyone may write, another user can plant a link to a
// victim's file. With fs.protected_symlinks the kernel refuses to follow it for
// anyone but the link's owner; the save must leave that decision to the kernel.
TEST_F(TextFileTest, aLinkPlantedInAStickyFolderByAnotherUserIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as the victim and the link's owner";
    // The switch counts as on only when the file's text starts with 1; a missing file reads as 0.
    if (testing::readBytes("/proc/sys/fs/protected_symlinks").value_or("0").rfind('1', 0) != 0)
        GTEST_SKIP() << "fs.protected_symlinks is off on this system";

    fs::permissions(m_folder.path(), fs::perms(0755));
    fs::create_directory(path("victim"));
    put("victim/config", "secret");
    // The victim's folder and file belong to kWriter, the user the save runs as.
    ASSERT_EQ(::chown(path("victim").c_str(), kWriter, static_cast<gid_t>(kWriter)), 0);
    ASSERT_EQ(::chown(path("victim/config").c_str(), kWriter, static_cast<gid_t>(kWriter)), 0);
    fs::create_directory(path("shared"));
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    fs::create_symlink(path("victim/config"), path("shared/notes.txt"));
    fs::create_symlink(path("victim/planted"), path("shared/dangling.txt"));
    // The links belong to kOtherUser, so the writer is not the owner the kernel would follow them
    // for.
    for (const char* link : {"shared/notes.txt", "shared/dangling.txt"})
        ASSERT_EQ(::lchown(path(link).c_str(), kOtherUser, static_cast<gid_t>(kOtherUser)), 0);

    // The kernel's refusal comes back as it is: code 75, the one EACCES maps to below, with its
    // reason.
    EXPECT_EQ(writeAsWriter(path("shared/notes.txt"), "new"), "75 Permission denied");
    EXPECT_EQ(writeAsWriter(path("shared/dangling.txt"), "new"), "75 Permission denied");

    EXPECT_EQ(contentOf("victim/config"), "secret");
    // Nothing was created at the dangling link's target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("victim/planted"))));
    EXPECT_TRUE(fs::is_symlink(path("shared/notes.txt")));
    EXPECT_TRUE(fs::is_symlink(path("shared/dangling.txt")));
}

// Whether the folder takes an O_TMPFILE file and /proc/self/fd can be searched; only then do the
// checks below expect a killed save to leave no entry behind.
bool folderTakesUnnamedFiles(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::access("/proc/self/fd", X_OK) == 0;
}

// A save that is killed between its steps (a crash, a power loss) leaves the old
// file whole and, where the system has unnamed files, nothing else.
TEST_F(TextFileTest, aWriteKilledAtAnyStepLeavesTheOldFileAndNoTemporaryFile)
{
    const bool unnamed = folderTakesUnnamedFiles(m_folder.path());
    struct Case {
        const char* name;
        WriteStep killedAfter;
        bool fileExisted;
        std::optional<std::string> content;
    };
    // Killed before the rename the old file stays; after it the new one is in place. A file that
    // did not exist stays absent, which readBytes shows as no value.
    const Case cases[] = {
        {"created", WriteStep::Created, true, "old"},
        {"written", WriteStep::Written, true, "old"},
        {"synced", WriteStep::Synced, true, "old"},
        {"renamed", WriteStep::Renamed, true, "new"},
        {"new file created", WriteStep::Created, false, std::nullopt},
        {"new file synced", WriteStep::Synced, false, std::nullopt},
        {"new file renamed", WriteStep::Renamed, false, "new"},
    };
    for (const Case& row : cases) {
        fs::remove(path("doc.txt"));
        if (row.fileExisted)
            put("doc.txt", "old");
        // No script for the writes, only a hook on each step: at the chosen one the process kills
        // itself.
        const testing::ScriptedWrites killed({}, [&row](WriteStep step) {
            if (step == row.killedAfter)
                ::raise(SIGKILL);
        });
        // In a child, so the kill ends only the child and the test goes on.
        const ChildOutcome outcome
            = runInChild([&] { return describe(writeWholeFile(path("doc.txt"), "new")); });

        // The child died of SIGKILL, so the save did reach the chosen step.
        EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGKILL) << row.name;
        EXPECT_EQ(testing::readBytes(path("doc.txt")), row.content) << row.name;
        if (unnamed) {
            const std::vector<std::string> expected
                = row.content ? std::vector<std::string> {"doc.txt"} : std::vector<std::string> {};
            EXPECT_EQ(entries(), expected) << row.name;
        }
    }
    // The skip comes after the checks, so the content checks have run even where entries could not
    // be judged.
    if (!unnamed)
        GTEST_SKIP() << "no unnamed files here: a killed save may leave a temporary file";
}

TEST(FileResultFromErrnoTest, mapsToFileErrorCodes)
{
    struct Case {
        int errnoValue;
        int code;
    };
    // Eight errno values fall into three shared codes by their kind.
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
    // Errno values 1 to 133 other than the eight: each gets a code above 75 that no other value
    // shares, so a caller can tell them apart.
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
