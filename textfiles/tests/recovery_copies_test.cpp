// Recovery copies: where they go, what they hold, how they are named and
// bounded, and what a failure leaves behind.
#include "textfiles/recovery_copies.h"

#include "textfiles/testing/file_bytes.h"
#include "textfiles/testing/file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossmill {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// 2026-12-13 10:41:36.123 UTC.
const system_clock::time_point kTime
    = system_clock::time_point(std::chrono::milliseconds(1797158496123));

// Permission bits of a path, masked with 07777 so the file-type bits drop out and the value
// compares directly with 0600 or 0700; a failed stat marks the test failed and yields 0.
mode_t modeOf(const std::string& path)
{
    struct stat status { };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::vector<std::string> namesOf(const std::vector<RecoveryCopy>& copies)
{
    std::vector<std::string> names;
    for (const RecoveryCopy& copy : copies)
        names.push_back(fs::path(copy.path).filename().string());
    return names;
}

// An existing copy of the given size made at the given time, without writing
// its bytes: the file is sparse.
void putCopy(const std::string& folder, system_clock::time_point at, std::uintmax_t bytes)
{
    // Bounds so wide that this keep never removes the copies a case has already placed.
    const RecoveryCopies copies(folder, {.files = 1000, .bytes = UINTMAX_MAX});
    // An empty copy is made first and given its length below, so a copy of many megabytes costs no
    // writing.
    ASSERT_TRUE(copies.keep(StringBytes(""), at).ok());
    const std::vector<RecoveryCopy> all = copies.list();
    // list() gives the newest copy first, and callers place each copy later than the ones before
    // it, so the front is the copy just made.
    ASSERT_FALSE(all.empty());
    fs::resize_file(all.front().path, bytes);
}

TEST(RecoveryFolderTest, followsTheStateFolderOfTheDesktopAndCanBeTurnedOff)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::optional<std::string> folder;
        bool writes;
    };
    // XDG_STATE_HOME counts only when it is an absolute path, a trailing slash dropped; otherwise
    // the folder is .local/state/glossmill under an absolute HOME, and with neither there is no
    // folder at all. GLOSSMILL_RECOVERY set to off, OFF or 0 still names the folder for reading
    // but allows no writing, while on leaves writing allowed.
    const Case cases[] = {
        {"the state folder", {{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/glossmill", true},
        {"a state folder ending in a slash", {{"XDG_STATE_HOME", "/s/"}}, "/s/glossmill", true},
        {"no state folder", {{"HOME", "/h"}}, "/h/.local/state/glossmill", true},
        {"an empty state folder", {{"XDG_STATE_HOME", ""}, {"HOME", "/h"}},
            "/h/.local/state/glossmill", true},
        {"a relative state folder", {{"XDG_STATE_HOME", "s"}, {"HOME", "/h"}},
            "/h/.local/state/glossmill", true},
        {"no home", {}, std::nullopt, false},
        {"a relative home", {{"HOME", "h"}}, std::nullopt, false},
        {"turned off", {{"HOME", "/h"}, {"GLOSSMILL_RECOVERY", "off"}}, "/h/.local/state/glossmill",
            false},
        {"turned off in capitals", {{"HOME", "/h"}, {"GLOSSMILL_RECOVERY", "OFF"}},
            "/h/.local/state/glossmill", false},
        {"turned off by 0", {{"HOME", "/h"}, {"GLOSSMILL_RECOVERY", "0"}},
            "/h/.local/state/glossmill", false},
        {"on", {{"HOME", "/h"}, {"GLOSSMILL_RECOVERY", "on"}}, "/h/.local/state/glossmill", true},
    };
    for (const Case& c : cases) {
        // The lookup reads only the case's map, so variables of the environment the test runs in
        // play no part.
        const EnvironmentLookup lookup = [&c](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end())
                return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(recoveryFolder(lookup), c.folder) << c.name;
        // Where writing is allowed the folder for writing is the same folder; otherwise there is
        // none.
        EXPECT_EQ(recoveryFolderForWriting(lookup), c.writes ? c.folder : std::nullopt) << c.name;
    }
}

class RecoveryCopiesTest : public ::testing::Test {
protected:
    std::string folder() const { return m_root.path("state/glossmill"); }

    testing::TemporaryFolder m_root;
};

// Nothing of the user's creation mask may open the copies to others: even
// under umask 0 the folders are 0700 and the copy 0600.
TEST_F(RecoveryCopiesTest, aCopyHoldsTheExactBytesPrivatelyInFoldersMadeForIt)
{
    const std::string text = "\xEF\xBB\xBF\"quoted\"\r\nlone CR\rlone LF\n\xF0\x9F\xA6\x8A";
    // With a mask of 0 any mode wider than 0700 or 0600 would show; the old mask is put back
    // straight after the keep so later tests see their own.
    const mode_t previousMask = ::umask(0);
    const FileResult kept = RecoveryCopies(folder()).keep(StringBytes(text), kTime);
    ::umask(previousMask);
    ASSERT_TRUE(kept.ok()) << kept.cause();

    // The name is the UTC time to the millisecond, with hyphens for the colons and a .txt ending.
    const std::string path = folder() + "/2026-12-13T10-41-36.123Z.txt";
    EXPECT_EQ(testing::readBytes(path), text);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(m_root.path("state")), 0700u);
    // Nothing but the copy: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

TEST_F(RecoveryCopiesTest, copiesMadeInTheSameMillisecondGetNamesInTheOrderMade)
{
    const RecoveryCopies copies(folder());
    for (const char* text : {"first", "second", "third"})
        ASSERT_TRUE(copies.keep(StringBytes(text), kTime).ok()) << text;
    ASSERT_TRUE(copies.keep(StringBytes("later"), kTime + std::chrono::seconds(1)).ok());

    const std::vector<RecoveryCopy> listed = copies.list();
    // Newest first: the second and third copies of the same millisecond take the next free ones,
    // .124 and .125, so names stay distinct and sort in the order the copies were made.
    EXPECT_EQ(namesOf(listed),
        (std::vector<std::string> {"2026-12-13T10-41-37.123Z.txt", "2026-12-13T10-41-36.125Z.txt",
            "2026-12-13T10-41-36.124Z.txt", "2026-12-13T10-41-36.123Z.txt"}));
    std::vector<std::string> texts;
    for (const RecoveryCopy& copy : listed) {
        texts.push_back(testing::readBytes(copy.path).value_or(""));
        EXPECT_EQ(copy.bytes, texts.back().size()) << copy.path;
        EXPECT_GT(copy.modified, 0) << copy.path;
    }
    EXPECT_EQ(texts, (std::vector<std::string> {"later", "third", "second", "first"}));
}

TEST_F(RecoveryCopiesTest, onlyTheNewestCopiesWithinTwentyFilesAndOneHundredMegabytesAreKept)
{
    constexpr std::uintmax_t kMegabyte = 1'000'000;
    struct Case {
        const char* name;
        std::vector<std::uintmax_t> older; // sizes of the copies there, oldest first
        std::size_t keptOlder; // how many of the newest of them stay
    };
    // The new copy takes one of the 20 places, so at most 19 older ones stay, and its 1004 bytes
    // count toward the byte bound of 100,000,000. With the two newest at 50,000,000 and 49,998,996
    // bytes the total is exactly 100,000,000 and both stay; one byte more and only the newest
    // fits. In the middle case 1004 + 10 + 99,999,500 passes the bound, so the large copy goes and
    // the oldest 10 bytes go with it.
    const Case cases[] = {
        {"none yet", {}, 0},
        {"nineteen", std::vector<std::uintmax_t>(19, 10), 19},
        {"twenty", std::vector<std::uintmax_t>(20, 10), 19},
        {"thirty", std::vector<std::uintmax_t>(30, 10), 19},
        {"three of 40 MB", {40 * kMegabyte, 40 * kMegabyte, 40 * kMegabyte}, 2},
        {"exactly 100 MB with the new one", {kMegabyte, 50 * kMegabyte, 50 * kMegabyte - 1000 - 4},
            2},
        {"one byte over 100 MB with the new one",
            {kMegabyte, 50 * kMegabyte, 50 * kMegabyte - 1000 - 3}, 1},
        // Contiguous: a small old copy behind a large one goes too.
        {"a large one in the middle", {10, 100 * kMegabyte - 500, 10}, 1},
        {"one larger than the bound", {101 * kMegabyte}, 0},
    };
    // 1000 letters and four more: 1004 bytes, the amount the byte cases subtract.
    const std::string newText = std::string(1000, 'n') + "text";
    for (const Case& c : cases) {
        const testing::TemporaryFolder root;
        const std::string place = root.path("glossmill");
        // Each older copy a minute after the one before, so their order is known and all of them
        // are older than the new copy an hour later.
        for (std::size_t i = 0; i < c.older.size(); ++i)
            putCopy(place, kTime + std::chrono::minutes(i), c.older[i]);
        const RecoveryCopies copies(place);
        // before is newest first as well, so before[i] is the i-th newest older copy; the ones
        // that stay must be exactly the newest ones, in the same order.
        const std::vector<RecoveryCopy> before = copies.list();

        ASSERT_TRUE(copies.keep(StringBytes(newText), kTime + std::chrono::hours(1)).ok())
            << c.name;
        const std::vector<RecoveryCopy> after = copies.list();
        ASSERT_EQ(after.size(), c.keptOlder + 1) << c.name;
        EXPECT_EQ(testing::readBytes(after.front().path), newText) << c.name;
        for (std::size_t i = 0; i < c.keptOlder; ++i)
            EXPECT_EQ(after[i + 1].path, before[i].path) << c.name << ", copy " << i;
    }
}

TEST_F(RecoveryCopiesTest, theNewCopyIsKeptWhateverItsSize)
{
    // A bound of 10 bytes is smaller than the second text: the older copy goes, yet the new one
    // stays though it alone passes the bound.
    const RecoveryCopies copies(folder(), {.files = 20, .bytes = 10});
    ASSERT_TRUE(copies.keep(StringBytes("small"), kTime).ok());
    ASSERT_TRUE(
        copies.keep(StringBytes("larger than the bound"), kTime + std::chrono::seconds(1)).ok());
    const std::vector<RecoveryCopy> listed = copies.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(testing::readBytes(listed.front().path), "larger than the bound");
}

// The folder is the user's: what is not named as a copy is neither listed nor
// removed, however many copies come and go.
TEST_F(RecoveryCopiesTest, leavesWhatIsNotACopyAlone)
{
    // Room for one file only, so every later keep removes older copies and each pass of pruning
    // meets the other entries.
    const RecoveryCopies copies(folder(), {.files = 1});
    ASSERT_TRUE(copies.keep(StringBytes("one"), kTime).ok());
    // Names close to a copy's: a trailing tilde, a letter among the digits, and a dot in front
    // with a suffix after.
    const std::string others[] = {"notes.txt", "2026-12-13T10-41-36.123Z.txt~",
        "2026-12-13T10-41-3x.123Z.txt", ".2026-12-13T10-41-36.123Z.txt.Ab3xY9"};
    for (const std::string& name : others)
        testing::writeBytes(folder() + "/" + name, name);
    // A folder and a symbolic link with names shaped exactly like copies: neither is listed nor
    // removed, so the name alone does not make a copy.
    fs::create_directory(folder() + "/2020-01-01T00-00-00.000Z.txt");
    fs::create_symlink(folder() + "/notes.txt", folder() + "/2020-01-01T00-00-01.000Z.txt");

    ASSERT_TRUE(copies.keep(StringBytes("two"), kTime + std::chrono::seconds(1)).ok());
    ASSERT_TRUE(copies.keep(StringBytes("three"), kTime + std::chrono::seconds(2)).ok());

    // Only the latest copy remains; one and two were removed, and nothing else was.
    EXPECT_EQ(namesOf(copies.list()), std::vector<std::string> {"2026-12-13T10-41-38.123Z.txt"});
    for (const std::string& name : others)
        EXPECT_EQ(testing::readBytes(folder() + "/" + name), name) << name;
    EXPECT_TRUE(fs::is_directory(folder() + "/2020-01-01T00-00-00.000Z.txt"));
    EXPECT_TRUE(fs::is_symlink(folder() + "/2020-01-01T00-00-01.000Z.txt"));
}

TEST_F(RecoveryCopiesTest, aFailedCopyLeavesNothingBehindAndRemovesNothing)
{
    const RecoveryCopies copies(folder());
    ASSERT_TRUE(copies.keep(StringBytes("kept before"), kTime).ok());
    {
        // A disk that fills up while the copy is written.
        const testing::FileSizeLimit limit(4);
        // The limit holds only inside this block; isSet confirms it took effect, without which the
        // keep would succeed and prove nothing.
        ASSERT_TRUE(limit.isSet());
        const FileResult failed
            = copies.keep(StringBytes("too long for the disk"), kTime + std::chrono::hours(1));
        EXPECT_FALSE(failed.ok());
    }
    // The failed keep removed no older copy and left no partial or temporary file: the folder
    // holds one entry.
    EXPECT_EQ(namesOf(copies.list()), std::vector<std::string> {"2026-12-13T10-41-36.123Z.txt"});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);

    // A file where a folder should be.
    testing::writeBytes(m_root.path("file"), "x");
    // First a regular file named as the folder, then a path beneath that file; neither can become
    // a folder.
    for (const std::string& place : {m_root.path("file"), m_root.path("file/glossmill")}) {
        const FileResult failed = RecoveryCopies(place).keep(StringBytes("text"), kTime);
        EXPECT_FALSE(failed.ok()) << place;
        EXPECT_TRUE(RecoveryCopies(place).list().empty()) << place;
    }
    // The file that stood in the way keeps its one byte.
    EXPECT_EQ(testing::readBytes(m_root.path("file")), "x");
}

} // namespace
} // namespace glossmill
