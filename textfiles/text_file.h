// textfiles/: text and files: the text codec, whole-file reads and safe writes
// with their error codes, the document and preferences formats, number boxes'
// conversion and the settings record. Uses the standard library and POSIX only.
//
// Whole-file reads and replace-whole writes, with failures carried as the
// numeric FileErrorCode that the windows show to the user, and the reason.
//
// Only regular files are read or written. Opening never waits (a named pipe
// with no writer, a device), and a read never goes past its bound, whatever
// size the file claims. Anything else is refused with code 75 and left as it is.
//
// A write replaces a regular file through a temporary file in the same folder:
// an unnamed one where the system allows it (so that a save cut short by a
// crash leaves nothing behind), otherwise ".<name>.XXXXXX"; it is synced, then
// renamed over the target, so a failure half-way leaves the old file as it was.
// That is done only where the new file keeps everything of the old one: its
// permission bits, owner and group, and its only name. Otherwise (a folder that
// may not be written, a file with more than one hard link, an owner or group
// that cannot be carried over) the file is written in place, and never cut
// short: the part past its old end is written before any old byte, so a size
// limit or a full disk stops the write while the file still holds all it held
// (it is cut back to its old size), on any file system. A failure after that
// puts back the old bytes, read beforehand where the file may be read, and the
// result's OldFile says whether that worked. A symbolic link is never resolved
// here: the kernel follows it when the file is opened, so its protections apply
// (fs.protected_symlinks in sticky folders), the link stays a link, and the
// file it names is written in place. Names go to the system as the bytes they
// are, trailing blanks included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace glossmill {

namespace file_error {
inline constexpr int kBadFileName = 52; // ENAMETOOLONG, EINVAL, a NUL in the name
inline constexpr int kPathNotFound = 53; // ENOENT, ENOTDIR
// EACCES, EPERM, EROFS, EISDIR, an empty name, anything but a regular file
inline constexpr int kAccessRefused = 75;
inline constexpr int kOtherBase = 1000; // any other errno e is reported as 1000 + e
} // namespace file_error

// What a failed write left of the file it was to replace.
enum class OldFile {
    Kept, // nothing of it had changed when the write failed
    Restored, // a write in place failed part-way, and the old bytes were put back
    MayBeDamaged, // the same, but the old bytes could not all be put back
};

class FileResult {
public:
    static FileResult success() { return FileResult(0, {}, {}); }
    static FileResult failure(int fileErrorCode, std::string reason, std::string_view path = {});
    static FileResult fromErrno(int errnoValue, std::string_view path);

    bool ok() const { return m_code == 0; }
    int fileErrorCode() const { return m_code; }
    // Why it failed, in the system's words: "Permission denied".
    const std::string& reason() const { return m_reason; }
    // The path and the reason, for test output and logs.
    std::string cause() const;
    // What a failed write left of the old file; Kept for every other result.
    OldFile oldFile() const { return m_oldFile; }
    FileResult leaving(OldFile oldFile) const;

private:
    FileResult(int code, std::string reason, std::string_view path)
        : m_code(code)
        , m_reason(std::move(reason))
        , m_path(path)
    {
    }
    int m_code;
    std::string m_reason;
    std::string m_path;
    OldFile m_oldFile = OldFile::Kept;
};

// On failure bytes is left as it was. A file larger than maxBytes fails with
// kOtherBase + EFBIG.
FileResult readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);
// Reads an open descriptor from where it stands to its end (standard input, a
// pipe); a failure names name. Past maxBytes it fails with kOtherBase + EFBIG.
// sizeHint is how much to make room for at first.
FileResult readToEnd(int fd, std::string_view name, std::string& bytes, std::size_t maxBytes,
    std::size_t sizeHint = 0);
FileResult writeWholeFile(const std::string& path, std::string_view bytes);

} // namespace glossmill
