#include "textfiles/text_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossmill {

namespace {

constexpr int kMaxSymlinkHops = 40;
// Room left in a file name for the temporary name's dot, suffix and dot.
constexpr std::size_t kTempNameStemMax = NAME_MAX - 16;

// Closes the descriptor on every way out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return m_fd; }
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

std::ptrdiff_t posixWrite(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

// Empty and NUL-holding names never reach the system: the first would fail as
// "not found" and the second would be cut short silently.
std::optional<FileResult> checkName(const std::string& path)
{
    if (path.empty())
        return FileResult::failure(file_error::kAccessRefused, "empty file name");
    if (path.find('\0') != std::string::npos) {
        return FileResult::failure(file_error::kBadFileName, "file name holds a NUL character");
    }
    return std::nullopt;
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

std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from path to the file they finally name, which need not
// exist yet. Writing there, rather than renaming over the link, keeps the link.
FileResult resolveLinks(const std::string& path, std::string& target)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat status { };
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return FileResult::fromErrno(errno, current);
            target = current;
            return FileResult::success();
        }
        if (!S_ISLNK(status.st_mode)) {
            target = current;
            return FileResult::success();
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0)
            return FileResult::fromErrno(errno, current);
        link.resize(static_cast<std::size_t>(length));
        current = link.starts_with('/') ? link : joinPath(folderOf(current), link);
    }
    return FileResult::fromErrno(ELOOP, path);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A target that exists must be a regular file that we may write. A file
// without any write bit counts as read-only even for root, who could write it
// anyway: read-only is what its owner meant.
FileResult checkExistingTarget(const std::string& target, const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return FileResult::fromErrno(EISDIR, target);
    // Renaming over a device or a pipe would replace it with a plain file.
    if (!S_ISREG(status.st_mode))
        return FileResult::fromErrno(EACCES, target);
    if ((status.st_mode & 0222) == 0)
        return FileResult::fromErrno(EACCES, target);
    if (::access(target.c_str(), W_OK) != 0)
        return FileResult::fromErrno(errno, target);
    return FileResult::success();
}

FileResult writeAll(
    int fd, std::string_view bytes, const WriteFunction& write, const std::string& path)
{
    while (!bytes.empty()) {
        const std::ptrdiff_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::fromErrno(errno, path);
        }
        // write() returning 0 for a non-empty buffer makes no progress; treat it
        // as a full disk rather than loop for ever.
        if (written == 0)
            return FileResult::fromErrno(ENOSPC, path);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return FileResult::success();
}

// Writes bytes into the already created temporary file and closes it.
FileResult fillTemporary(FileDescriptor& file, const std::string& tempPath, mode_t mode,
    const struct stat* existing, std::string_view bytes, const WriteFunction& write)
{
    if (existing != nullptr
        && (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid())) {
        // Best effort: a new owner needs root and a new group membership of it;
        // when this fails the file keeps our ids and the permission bits below.
        [[maybe_unused]] const int ignored
            = ::fchown(file.get(), existing->st_uid, existing->st_gid);
    }
    if (::fchmod(file.get(), mode) != 0)
        return FileResult::fromErrno(errno, tempPath);
    if (FileResult written = writeAll(file.get(), bytes, write, tempPath); !written.ok()) {
        return written;
    }
    // The data must be on the disk before the rename makes it the file's content.
    if (::fsync(file.get()) != 0)
        return FileResult::fromErrno(errno, tempPath);
    if (const int error = file.close(); error != 0)
        return FileResult::fromErrno(error, tempPath);
    return FileResult::success();
}

void syncFolder(const std::string& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

FileResult FileResult::failure(int fileErrorCode, std::string cause)
{
    return FileResult(fileErrorCode, std::move(cause));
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
    std::string cause(path);
    cause += ": ";
    cause += std::generic_category().message(errnoValue);
    return failure(code, std::move(cause));
}

FileResult readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    if (auto refused = checkName(path))
        return *refused;

    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return FileResult::fromErrno(errno, path);

    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return FileResult::fromErrno(errno, path);
    if (S_ISDIR(status.st_mode))
        return FileResult::fromErrno(EISDIR, path);
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return FileResult::fromErrno(EFBIG, path);
    }

    // The size is only a hint: a pipe reports 0 and a file may grow while read.
    std::string content;
    constexpr std::size_t kChunk = std::size_t {1} << 16;
    content.reserve(static_cast<std::size_t>(status.st_size) + kChunk);
    for (;;) {
        const std::size_t used = content.size();
        content.resize(used + kChunk);
        const ssize_t count = ::read(file.get(), content.data() + used, kChunk);
        if (count < 0) {
            content.resize(used);
            if (errno == EINTR)
                continue;
            return FileResult::fromErrno(errno, path);
        }
        content.resize(used + static_cast<std::size_t>(count));
        if (count == 0)
            break;
        if (content.size() > maxBytes)
            return FileResult::fromErrno(EFBIG, path);
    }
    if (const int error = file.close(); error != 0)
        return FileResult::fromErrno(error, path);

    bytes = std::move(content);
    return FileResult::success();
}

FileResult writeWholeFile(const std::string& path, std::string_view bytes)
{
    return writeWholeFile(path, bytes, posixWrite);
}

FileResult writeWholeFile(
    const std::string& path, std::string_view bytes, const WriteFunction& write)
{
    if (auto refused = checkName(path))
        return *refused;
    if (path.ends_with('/'))
        return FileResult::fromErrno(EISDIR, path);

    std::string target;
    if (FileResult result = resolveLinks(path, target); !result.ok())
        return result;

    struct stat status { };
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return FileResult::fromErrno(errno, target);
    if (exists) {
        if (FileResult result = checkExistingTarget(target, status); !result.ok())
            return result;
    }
    const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~currentUmask());

    const std::string folder = folderOf(target);
    std::string tempPath
        = joinPath(folder, "." + baseNameOf(target).substr(0, kTempNameStemMax) + ".XXXXXX");
    FileDescriptor file(::mkostemp(tempPath.data(), O_CLOEXEC));
    if (file.get() < 0)
        return FileResult::fromErrno(errno, target);

    FileResult result
        = fillTemporary(file, tempPath, mode, exists ? &status : nullptr, bytes, write);
    if (result.ok() && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        result = FileResult::fromErrno(errno, target);
    }
    if (!result.ok()) {
        file.close();
        ::unlink(tempPath.c_str());
        return result;
    }
    syncFolder(folder);
    return FileResult::success();
}

} // namespace glossmill
