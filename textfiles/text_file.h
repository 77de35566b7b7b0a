// textfiles/: text and files: the text codec, whole-file reads and safe writes
// with their error codes, the document and preferences formats, number boxes'
// conversion and the settings record. Uses the standard library and POSIX only.
//
// Whole-file reads and replace-whole writes, with failures carried as the
// numeric FileErrorCode that the windows show to the user.
//
// A write goes to a temporary file beside the target (".<name>.XXXXXX", with the
// target's permission bits), which is synced and then renamed over it: a failure
// half-way (a full disk) leaves the old file as it was and no partial file
// behind. A symbolic link stays a link; the file it points to is replaced. A
// target that may not be written (a file without write bits, a folder, a device)
// is left untouched and fails with code 75. Names go to the system unchanged,
// trailing blanks included.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glossmill {

namespace file_error {
inline constexpr int kBadFileName = 52; // ENAMETOOLONG, EINVAL, a NUL in the name
inline constexpr int kPathNotFound = 53; // ENOENT, ENOTDIR
inline constexpr int kAccessRefused = 75; // EACCES, EPERM, EROFS, EISDIR, an empty name
inline constexpr int kOtherBase = 1000; // any other errno e is reported as 1000 + e
} // namespace file_error

class FileResult {
public:
    static FileResult success() { return FileResult(0, {}); }
    static FileResult failure(int fileErrorCode, std::string cause);
    static FileResult fromErrno(int errnoValue, std::string_view path);

    bool ok() const { return m_code == 0; }
    int fileErrorCode() const { return m_code; }
    const std::string& cause() const { return m_cause; }

private:
    FileResult(int code, std::string cause)
        : m_code(code)
        , m_cause(std::move(cause))
    {
    }
    int m_code;
    std::string m_cause;
};

// The largest file that readWholeFile accepts by default: 256 MiB.
inline constexpr std::size_t kMaxReadBytes = std::size_t {256} << 20;

// On failure bytes is left as it was. A file larger than maxBytes fails with
// kOtherBase + EFBIG.
FileResult readWholeFile(
    const std::string& path, std::string& bytes, std::size_t maxBytes = kMaxReadBytes);
FileResult writeWholeFile(const std::string& path, std::string_view bytes);

// The contract of POSIX write(): the count written, or -1 with errno set.
using WriteFunction = std::function<std::ptrdiff_t(int fd, const char* data, std::size_t size)>;
// Test seam: writeWholeFile with the temporary file's bytes going through write,
// so that a test can act out a disk that fills up part-way.
FileResult writeWholeFile(
    const std::string& path, std::string_view bytes, const WriteFunction& write);

} // namespace glossmill
