// How a write replaces a regular file. It goes through a temporary file in the
// same folder: an unnamed one where the system allows it (so that a save cut
// short by a crash leaves nothing behind), otherwise ".<name>.XXXXXX"; it is
// synced, then renamed over the target, so a failure half-way leaves the old
// file as it was. That is done only where the new file keeps everything of the
// old one: its permission bits, owner and group, and its only name. Otherwise (a
// folder that may not be written, a file with more than one hard link, an owner
// or group that cannot be carried over) the file is written in place, and never
// cut short: the part past its old end is written before any old byte, so a
// size limit or a full disk stops the write while the file still holds all it
// held (it is cut back to its old size), on any file system. A failure after
// that puts back the old bytes, read beforehand where the file may be read, and
// the result's OldFile says whether that worked. A symbolic link is never
// resolved here: the kernel follows it when the file is opened, so its
// protections apply (fs.protected_symlinks in sticky folders), the link stays a
// link, and the file it names is written in place. Names go to the system as
// the bytes they are, trailing blanks included.
#include "textfiles/text_file.h"

#include "textfiles/file_paths.h"
#include "textfiles/write_calls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossmill {

namespace {

// O_NONBLOCK keeps open() from waiting for the other end of a named pipe or for
// a device; regular files, the only ones read or written, ignore it.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// Room left in a file name for the temporary name's dot, suffix and dot.
constexpr std::size_t kTempNameStemMax = NAME_MAX - 16;
constexpr int kTempNameAttempts = 100;

// Closes the descriptor on every way out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return m_fd; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Returns the errno of a failed close, 0 on success.
    int close()
    {
        if (m_fd < 0)
            return 0;
        const int result = ::close(m_fd);
        m_fd = -1;
        // After EINTR Linux has already released the descriptor; no retry.
        return result == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int m_fd;
};

// Empty and NUL-holding names never reach the system: the first would fail as
// "not found" and the second would be cut short silently.
std::optional<FileResult> checkName(const std::string& path)
{
    if (path.empty())
        return FileResult::failure(file_error::kAccessRefused, "Empty file name");
    if (path.find('\0') != std::string::npos) {
        return FileResult::failure(
            file_error::kBadFileName, "File name holds a NUL character", path);
    }
    return std::nullopt;
}

FileResult notRegular(const struct stat& status, const std::string& path)
{
    if (S_ISDIR(status.st_mode))
        return FileResult::fromErrno(EISDIR, path);
    return FileResult::failure(file_error::kAccessRefused, "Not a regular file", path);
}

// What every open of a file to read or write is checked for: that it opened,
// and that it is a regular file. Its status goes into status.
FileResult checkOpenedRegular(
    const FileDescriptor& file, const std::string& path, struct stat& status)
{
    if (file.get() < 0)
        return FileResult::fromErrno(errno, path);
    if (::fstat(file.get(), &status) != 0)
        return FileResult::fromErrno(errno, path);
    if (!S_ISREG(status.st_mode))
        return notRegular(status, path);
    return FileResult::success();
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A file without any write bit counts as read-only even for root, who could
// write it anyway: read-only is what its owner meant.
bool hasWriteBits(const struct stat& status)
{
    return (status.st_mode & 0222) != 0;
}

// Writes bytes into the file from offset on; done counts the bytes written,
// also when it fails part-way.
FileResult writeAllAt(
    int fd, std::string_view bytes, off_t offset, const std::string& path, std::size_t& done)
{
    done = 0;
    while (done < bytes.size()) {
        const std::ptrdiff_t written = write_calls::writeAt(
            fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::fromErrno(errno, path);
        }
        // write() returning 0 for a non-empty buffer makes no progress; treat it
        // as a full disk rather than loop for ever.
        if (written == 0)
            return FileResult::fromErrno(ENOSPC, path);
        done += static_cast<std::size_t>(written);
    }
    return FileResult::success();
}

FileResult writeAllAt(int fd, std::string_view bytes, off_t offset, const std::string& path)
{
    std::size_t done = 0;
    return writeAllAt(fd, bytes, offset, path, done);
}

// Writes bytes [begin, end) of source at the same offsets of the file; done
// counts the bytes written, also when it fails part-way.
FileResult writeRangeAt(int fd, const ByteSource& source, std::size_t begin, std::size_t end,
    const std::string& path, std::size_t& done)
{
    done = 0;
    if (begin >= end)
        return FileResult::success();
    FileResult result = FileResult::success();
    std::size_t at = 0; // where the next piece starts among the source's bytes
    source.produce([&](std::string_view piece) {
        const std::size_t pieceEnd = at + piece.size();
        if (pieceEnd > begin) {
            const std::size_t from = std::max(at, begin);
            const std::size_t to = std::min(pieceEnd, end);
            std::size_t written = 0;
            result = writeAllAt(
                fd, piece.substr(from - at, to - from), static_cast<off_t>(from), path, written);
            done += written;
        }
        at = pieceEnd;
        return result.ok() && at < end;
    });
    // A source that ends before its announced size would leave the file short.
    if (result.ok() && at < end)
        return FileResult::fromErrno(EIO, path);
    return result;
}

FileResult writeRangeAt(
    int fd, const ByteSource& source, std::size_t begin, std::size_t end, const std::string& path)
{
    std::size_t done = 0;
    return writeRangeAt(fd, source, begin, end, path, done);
}

void syncFolder(const std::string& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// Reads size bytes from the start of an open file.
FileResult readStart(int fd, std::size_t size, const std::string& path, std::string& bytes)
{
    std::string content(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count
            = ::pread(fd, content.data() + done, size - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return FileResult::fromErrno(errno, path);
        // Shorter than it was a moment ago: someone else is writing it.
        if (count == 0)
            return FileResult::fromErrno(EAGAIN, path);
        done += static_cast<std::size_t>(count);
    }
    bytes = std::move(content);
    return FileResult::success();
}

// What can be found out before a write in place: the process's file size limit,
// and room on a disk that can reserve it.
FileResult checkRoomInPlace(int fd, const std::string& path, std::size_t size)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && size > limit.rlim_cur)
        return FileResult::fromErrno(EFBIG, path);
    // Reserves the blocks without changing the file's size; file systems that
    // cannot reserve (ext2, some network file systems) just skip this.
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0
        && (errno == ENOSPC || errno == EDQUOT))
        return FileResult::fromErrno(errno, path);
    return FileResult::success();
}

// An open file that is written in place, and what it held before: its size and,
// where it may be read, the bytes that the write overwrites.
class InPlaceWrite {
public:
    InPlaceWrite(FileDescriptor& file, const std::string& path)
        : m_file(file)
        , m_path(path)
    {
    }

    // Writes bytes over the file, which then holds them and nothing else.
    FileResult write(const ByteSource& bytes)
    {
        if (FileResult ready = prepare(bytes.size()); !ready.ok())
            return ready;
        // The file takes its new size before any old byte changes: a disk that
        // fills up stops the write here, on any file system, and cutting the
        // new part off again leaves the file as it was.
        if (FileResult grown = writeBeyondOldEnd(bytes); !grown.ok())
            return grown.leaving(putBack());
        if (FileResult written = overwrite(bytes); !written.ok())
            return written.leaving(putBack());
        if (const int error = m_file.close(); error != 0)
            return FileResult::fromErrno(error, m_path).leaving(OldFile::MayBeDamaged);
        return FileResult::success();
    }

private:
    static off_t offset(std::size_t size) { return static_cast<off_t>(size); }

    // Everything before the first byte is written: the old size, room for the
    // new bytes where it can be found out, the old bytes that will be overwritten.
    FileResult prepare(std::size_t newSize)
    {
        struct stat status { };
        if (::fstat(m_file.get(), &status) != 0)
            return FileResult::fromErrno(errno, m_path);
        m_oldSize = static_cast<std::size_t>(status.st_size);
        if (FileResult room = checkRoomInPlace(m_file.get(), m_path, newSize); !room.ok())
            return room;
        return keepOldBytes(std::min(m_oldSize, newSize));
    }

    FileResult writeBeyondOldEnd(const ByteSource& bytes)
    {
        return writeRangeAt(m_file.get(), bytes, m_oldSize, bytes.size(), m_path);
    }

    // Writes over the old bytes from the start and syncs them; then cuts the
    // file to its new size, the one step that nothing can undo.
    FileResult overwrite(const ByteSource& bytes)
    {
        const std::size_t over = std::min(m_oldSize, bytes.size());
        if (FileResult written = writeRangeAt(m_file.get(), bytes, 0, over, m_path, m_overwritten);
            !written.ok())
            return written;
        if (::fsync(m_file.get()) != 0)
            return FileResult::fromErrno(errno, m_path);
        if (bytes.size() >= m_oldSize)
            return FileResult::success();
        if (::ftruncate(m_file.get(), offset(bytes.size())) != 0)
            return FileResult::fromErrno(errno, m_path);
        m_cut = true;
        if (::fsync(m_file.get()) != 0)
            return FileResult::fromErrno(errno, m_path);
        return FileResult::success();
    }

    // Reads the bytes that the write will overwrite, so that a failure half-way
    // can put them back. A file that may be written but not read cannot be put
    // back; its write goes ahead all the same.
    FileResult keepOldBytes(std::size_t size)
    {
        if ((::fcntl(m_file.get(), F_GETFL) & O_ACCMODE) != O_RDWR)
            return FileResult::success();
        std::string bytes;
        if (FileResult read = readStart(m_file.get(), size, m_path, bytes); !read.ok())
            return read;
        m_oldBytes = std::move(bytes);
        return FileResult::success();
    }

    // Writes back the old bytes that were overwritten and gives the file its old
    // size, on the disk: what the file then holds.
    OldFile putBack()
    {
        // The old bytes past the new end are gone: they were never kept.
        if (m_cut)
            return OldFile::MayBeDamaged;
        const std::size_t changed = m_overwritten;
        if (changed > 0 && !(m_oldBytes && writeOldBytesBack(changed)))
            return OldFile::MayBeDamaged;
        if (::ftruncate(m_file.get(), offset(m_oldSize)) != 0 || ::fsync(m_file.get()) != 0)
            return OldFile::MayBeDamaged;
        return changed > 0 ? OldFile::Restored : OldFile::Kept;
    }

    bool writeOldBytesBack(std::size_t count)
    {
        const std::string_view old = std::string_view(*m_oldBytes).substr(0, count);
        return writeAllAt(m_file.get(), old, 0, m_path).ok();
    }

    FileDescriptor& m_file;
    const std::string& m_path;
    std::size_t m_oldSize = 0;
    std::optional<std::string> m_oldBytes; // nullopt where the file may not be read
    std::size_t m_overwritten = 0; // how many old bytes have been overwritten
    bool m_cut = false; // whether the file has been cut to a shorter new size
};

// Writes bytes over an open regular file (see InPlaceWrite).
FileResult writeInPlace(FileDescriptor& file, const std::string& path, const ByteSource& bytes)
{
    return InPlaceWrite(file, path).write(bytes);
}

// Opens a file that is to be written in place, for reading too where that is
// allowed, so that a write that fails half-way can put the old bytes back.
int openToWriteInPlace(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDWR | flags | kOpenFlags, 0666);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.c_str(), O_WRONLY | flags | kOpenFlags, 0666);
}

// Linking an unnamed file needs its /proc/self/fd entry.
bool unnamedFilesCanBeLinked()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

std::string randomSuffix()
{
    static constexpr std::string_view kLetters
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[pick(device)];
    return suffix;
}

// A new file in the target's folder that takes the bytes before they replace
// the target. Unnamed where the system allows it, so that it vanishes with the
// process however that ends; it gets a name only just before the rename.
class TemporaryFile {
public:
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    // errno of the failed creation, 0 on success.
    static int create(const std::string& target, std::optional<TemporaryFile>& created)
    {
        const std::string folder = folderOf(target);
        const std::string stem = "." + baseNameOf(target).substr(0, kTempNameStemMax) + ".";
        if (unnamedFilesCanBeLinked()) {
            const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0) {
                created.emplace(fd, folder, stem, std::string());
                return 0;
            }
            // Kernels and file systems without unnamed files refuse them so.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return errno;
        }
        std::string name = joinPath(folder, stem + "XXXXXX");
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        created.emplace(fd, folder, stem, std::move(name));
        return 0;
    }

    TemporaryFile(int fd, std::string folder, std::string stem, std::string name)
        : m_file(fd)
        , m_folder(std::move(folder))
        , m_stem(std::move(stem))
        , m_name(std::move(name))
    {
    }

    int fd() const { return m_file.get(); }
    const std::string& folder() const { return m_folder; }

    // Gives the file its place under target, replacing what was there. errno
    // of the failed step, 0 on success; on failure no name is left behind.
    int renameOver(const std::string& target)
    {
        if (m_name.empty()) {
            if (const int error = linkUnnamed(); error != 0)
                return error;
        }
        if (const int error = m_file.close(); error != 0)
            return error;
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

    void discard()
    {
        m_file.close();
        if (!m_name.empty())
            ::unlink(m_name.c_str());
        m_name.clear();
    }

private:
    int linkUnnamed()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
        for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
            std::string name = joinPath(m_folder, m_stem + randomSuffix());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    FileDescriptor m_file;
    std::string m_folder;
    std::string m_stem;
    std::string m_name; // empty while the file is unnamed
};

// Gives the temporary file the owner, group and permission bits of the file it
// replaces. False when one of them cannot be carried over.
bool carryOverAttributes(int fd, const struct stat& old)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0)
        return false;
    // The system drops a set-group-id bit that the caller may not set.
    return (now.st_mode & 07777) == (old.st_mode & 07777);
}

bool folderRefusesWriting(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Writes bytes into a temporary file and renames it over target. old is the
// status of the regular file that it replaces, null for a new file. nullopt
// when the replacement could not keep everything of the old file and nothing has
// changed: the caller then writes in place.
std::optional<FileResult> replaceThroughTemporary(
    const std::string& target, const struct stat* old, const ByteSource& bytes)
{
    std::optional<TemporaryFile> temp;
    if (const int error = TemporaryFile::create(target, temp); error != 0) {
        if (old && folderRefusesWriting(error))
            return std::nullopt;
        return FileResult::fromErrno(error, target);
    }
    write_calls::stepDone(WriteStep::Created);
    if (old) {
        if (!carryOverAttributes(temp->fd(), *old))
            return std::nullopt;
    } else if (::fchmod(temp->fd(), 0666 & ~currentUmask()) != 0) {
        return FileResult::fromErrno(errno, target);
    }
    if (FileResult written = writeRangeAt(temp->fd(), bytes, 0, bytes.size(), target);
        !written.ok())
        return written;
    write_calls::stepDone(WriteStep::Written);
    // The data must be on the disk before the rename makes it the file's content.
    if (::fsync(temp->fd()) != 0)
        return FileResult::fromErrno(errno, target);
    write_calls::stepDone(WriteStep::Synced);
    if (const int error = temp->renameOver(target); error != 0) {
        temp->discard();
        // A sticky folder lets only a file's owner replace it.
        if (old && folderRefusesWriting(error))
            return std::nullopt;
        return FileResult::fromErrno(error, target);
    }
    write_calls::stepDone(WriteStep::Renamed);
    syncFolder(temp->folder());
    return FileResult::success();
}

// The name is a symbolic link. The kernel follows it, with its protections,
// and the file it names is written in place (created when the link dangles).
FileResult writeThroughLink(const std::string& path, const ByteSource& bytes)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return notRegular(status, path);
        if (!hasWriteBits(status))
            return FileResult::fromErrno(EACCES, path);
    } else if (errno != ENOENT) {
        return FileResult::fromErrno(errno, path);
    }
    // Without O_CREAT first: creating is asked for only where nothing is there.
    FileDescriptor file(openToWriteInPlace(path, 0));
    if (file.get() < 0 && errno == ENOENT)
        file.reset(openToWriteInPlace(path, O_CREAT));
    if (FileResult opened = checkOpenedRegular(file, path, status); !opened.ok())
        return opened;
    return writeInPlace(file, path, bytes);
}

FileResult replaceRegularFile(const std::string& path, const ByteSource& bytes)
{
    // Opening the file for writing asks the system whether this user may write
    // it, whatever the permission bits say (access control lists, read-only
    // mounts), and pins the file that the checks below look at.
    FileDescriptor file(openToWriteInPlace(path, O_NOFOLLOW));
    struct stat status { };
    if (FileResult opened = checkOpenedRegular(file, path, status); !opened.ok())
        return opened;
    if (!hasWriteBits(status))
        return FileResult::fromErrno(EACCES, path);
    // A rename would give the new content to this name only; the other names
    // of a hard-linked file would keep the old one.
    if (status.st_nlink == 1) {
        if (auto replaced = replaceThroughTemporary(path, &status, bytes))
            return *replaced;
    }
    return writeInPlace(file, path, bytes);
}

} // namespace

FileResult FileResult::failure(int fileErrorCode, std::string reason, std::string_view path)
{
    return FileResult(fileErrorCode, std::move(reason), path);
}

FileResult FileResult::fromErrno(int errnoValue, std::string_view path)
{
    int code = file_error::kOtherBase + errnoValue;
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        code = file_error::kPathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        code = file_error::kAccessRefused;
        break;
    case ENAMETOOLONG:
    case EINVAL:
        code = file_error::kBadFileName;
        break;
    default:
        break;
    }
    return failure(code, std::generic_category().message(errnoValue), path);
}

std::string FileResult::cause() const
{
    std::string cause = m_path.empty() ? m_reason : m_path + ": " + m_reason;
    if (m_oldFile == OldFile::Restored)
        cause += " (the old file was put back)";
    else if (m_oldFile == OldFile::MayBeDamaged)
        cause += " (the file may be damaged)";
    return cause;
}

FileResult FileResult::leaving(OldFile oldFile) const
{
    FileResult result = *this;
    result.m_oldFile = oldFile;
    return result;
}

FileResult readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    std::string content;
    if (FileResult read = readFileInPieces(
            path, maxBytes, [&content](std::string_view piece) { content += piece; });
        !read.ok())
        return read;
    bytes = std::move(content);
    return FileResult::success();
}

FileResult readFileInPieces(
    const std::string& path, std::size_t maxBytes, const TakeReadBytes& take)
{
    if (auto refused = checkName(path))
        return *refused;

    FileDescriptor file(::open(path.c_str(), O_RDONLY | kOpenFlags));
    struct stat status { };
    if (FileResult opened = checkOpenedRegular(file, path, status); !opened.ok())
        return opened;
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return FileResult::fromErrno(EFBIG, path);
    }

    // The size only refuses a file that is too large already; the read keeps its
    // own count against maxBytes, for the size can be wrong: a file may grow
    // while it is read, and files such as those under /proc report 0.
    if (FileResult read = readToEndInPieces(file.get(), path, maxBytes, take); !read.ok())
        return read;
    if (const int error = file.close(); error != 0)
        return FileResult::fromErrno(error, path);
    return FileResult::success();
}

FileResult readToEndInPieces(
    int fd, std::string_view name, std::size_t maxBytes, const TakeReadBytes& take)
{
    constexpr std::size_t kChunk = std::size_t {1} << 16;
    std::string buffer(kChunk, '\0');
    std::size_t total = 0;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), kChunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::fromErrno(errno, name);
        }
        if (count == 0)
            return FileResult::success();
        total += static_cast<std::size_t>(count);
        if (total > maxBytes)
            return FileResult::fromErrno(EFBIG, name);
        take({buffer.data(), static_cast<std::size_t>(count)});
    }
}

FileResult writeWholeFile(const std::string& path, std::string_view bytes)
{
    return writeWholeFile(path, StringBytes(bytes));
}

FileResult writeWholeFile(const std::string& path, const ByteSource& bytes)
{
    if (auto refused = checkName(path))
        return *refused;
    if (path.ends_with('/'))
        return FileResult::fromErrno(EISDIR, path);

    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return FileResult::fromErrno(errno, path);
        return *replaceThroughTemporary(path, nullptr, bytes);
    }
    if (S_ISLNK(status.st_mode))
        return writeThroughLink(path, bytes);
    if (!S_ISREG(status.st_mode))
        return notRegular(status, path);
    return replaceRegularFile(path, bytes);
}

// The system's calls, unless the program links others (write_calls.h).
namespace write_calls {

[[gnu::weak]] std::ptrdiff_t writeAt(int fd, const char* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

[[gnu::weak]] void stepDone(WriteStep) { }

} // namespace write_calls
} // namespace glossmill
