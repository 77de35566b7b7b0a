/*
 * Finds the recovery folder from the environment and keeps copies in it named by time. keep makes
 * missing folders, reserves a fresh name with an exclusive create, writes into it, and prunes only
 * after a good write. Pruning reuses list, which counts only regular files matching the name
 * pattern, newest first.
 */
#include "textfiles/recovery_copies.h"

#include "textfiles/file_paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossmill {
namespace {

// Each '0' stands for a digit; every other character is itself.
constexpr std::string_view kNamePattern = "0000-00-00T00-00-00.000Z.txt";
// How many milliseconds after its own a copy may take when those are taken.
constexpr int kNameAttempts = 1000;

// Unset and relative values both fail, so the caller falls through to HOME or to nullopt.
bool isAbsolute(const std::optional<std::string>& path)
{
    return path && path->starts_with('/');
}

// Matches position by position: a digit wherever kNamePattern has '0', and the same character
// elsewhere. So one letter in a digit place, or one extra character, fails.
bool isCopyName(std::string_view name)
{
    if (name.size() != kNamePattern.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (kNamePattern[i] == '0' ? !digit : name[i] != kNamePattern[i])
            return false;
    }
    return true;
}

// Floors to whole milliseconds before splitting, so the millisecond field stays within 0 to 999
// even before the epoch. For example, 1500 ms after it gives 1 second and 500 ms, ending
// "T00-00-01.500Z.txt".
std::string copyName(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const auto sinceEpoch = floor<milliseconds>(at).time_since_epoch();
    const auto seconds = floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds = (sinceEpoch - seconds).count();
    const auto time = static_cast<std::time_t>(seconds.count());
    std::tm utc {};
    ::gmtime_r(&time, &utc);
    std::array<char, 64> name {};
    std::snprintf(name.data(), name.size(), "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ.txt",
        utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
        static_cast<int>(milliseconds));
    return name.data();
}

// Makes the folder and those above it that are missing, each private to the
// user. errno of the failed step, 0 on success.
int makeFolders(const std::string& folder)
{
    // The search starts past the leading slash, so "/a/b" makes "/a" and then "/a/b"; npos takes
    // the whole path as the last part.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) == 0) {
            // The creation mask may have taken bits that the user needs.
            ::chmod(part.c_str(), 0700);
        } else if (errno != EEXIST) {
            return errno;
        }
        // A trailing slash ends it too: for "/a/b/", the round that made "/a/b" is the last.
        if (slash == std::string::npos || slash + 1 == folder.size())
            return 0;
    }
}

// Creates an empty, private file under the first free name from at on, so that
// the write that follows keeps its permissions. errno on failure.
int createCopy(
    const std::string& folder, std::chrono::system_clock::time_point at, std::string& path)
{
    // O_EXCL makes a taken name fail with EEXIST rather than be overwritten, so a copy never
    // replaces another.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = joinPath(folder, copyName(at + std::chrono::milliseconds(attempt)));
        const int fd
            = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The mode given to open is narrowed by the creation mask, so fchmod sets exactly
            // 0600; if that fails, the empty file is removed.
            const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
            ::close(fd);
            if (error != 0) {
                ::unlink(candidate.c_str());
                return error;
            }
            path = std::move(candidate);
            return 0;
        }
        // Only a taken name moves on to the next millisecond; any other error ends the search.
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

bool turnedOff(const std::optional<std::string>& value)
{
    if (!value)
        return false;
    std::string lower(*value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "off" || lower == "no" || lower == "false" || lower == "0";
}

} // namespace

std::optional<std::string> recoveryFolder(const EnvironmentLookup& lookup)
{
    if (const std::optional<std::string> state = lookup("XDG_STATE_HOME"); isAbsolute(state))
        return joinPath(*state, "glossmill");
    if (const std::optional<std::string> home = lookup("HOME"); isAbsolute(home))
        return joinPath(*home, ".local/state/glossmill");
    return std::nullopt;
}

std::optional<std::string> recoveryFolder()
{
    return recoveryFolder(processEnvironment);
}

std::optional<std::string> recoveryFolderForWriting(const EnvironmentLookup& lookup)
{
    if (turnedOff(lookup(kRecoveryVariable)))
        return std::nullopt;
    return recoveryFolder(lookup);
}

std::optional<std::string> recoveryFolderForWriting()
{
    return recoveryFolderForWriting(processEnvironment);
}

RecoveryCopies::RecoveryCopies(std::string folder, RecoveryBounds bounds)
    : m_folder(std::move(folder))
    , m_bounds(bounds)
{
}

FileResult RecoveryCopies::keep(
    const ByteSource& bytes, std::chrono::system_clock::time_point now) const
{
    if (const int error = makeFolders(m_folder); error != 0)
        return FileResult::fromErrno(error, m_folder);
    std::string path;
    if (const int error = createCopy(m_folder, now, path); error != 0)
        return FileResult::fromErrno(error, m_folder);
    FileResult written = writeWholeFile(path, bytes);
    // A failed write removes its partial copy and skips pruning, so no older copy is lost for it.
    if (!written.ok()) {
        ::unlink(path.c_str());
        return written;
    }
    removeBeyondBounds(path);
    return written;
}

std::vector<RecoveryCopy> RecoveryCopies::list() const
{
    std::vector<RecoveryCopy> copies;
    DIR* dir = ::opendir(m_folder.c_str());
    if (dir == nullptr)
        return copies;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat status { };
        // Skips names off the pattern, entries whose stat fails, and anything not a regular file.
        // The stat does not follow links, so symlinks are skipped.
        if (!isCopyName(entry->d_name)
            || ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(status.st_mode))
            continue;
        copies.push_back({joinPath(m_folder, entry->d_name),
            static_cast<std::uintmax_t>(status.st_size), status.st_mtime});
    }
    ::closedir(dir);
    // Every listed name has the pattern's fixed length, so descending path order puts later times
    // first.
    std::sort(copies.begin(), copies.end(),
        [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.path > b.path; });
    return copies;
}

// Keeps the copy just made and, newest first, as many others as fit in the
// bounds; from the first that does not fit on, every older one goes.
void RecoveryCopies::removeBeyondBounds(const std::string& kept) const
{
    std::vector<RecoveryCopy> copies = list();
    // Moves the new copy to the front, with the rest keeping newest-first order, so it is counted
    // first.
    std::stable_partition(copies.begin(), copies.end(),
        [&kept](const RecoveryCopy& copy) { return copy.path == kept; });
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    bool full = false;
    for (const RecoveryCopy& copy : copies) {
        // files > 0 spares the new copy. Once any later copy breaks a bound, full stays true, and
        // that copy and all older ones go. With 20 files allowed and 25 copies, the 21st sees 21 >
        // 20, and it and the 4 after it are removed.
        full = full
            || (files > 0 && (files + 1 > m_bounds.files || bytes + copy.bytes > m_bounds.bytes));
        if (full) {
            ::unlink(copy.path.c_str());
            continue;
        }
        ++files;
        bytes += copy.bytes;
    }
}

} // namespace glossmill
