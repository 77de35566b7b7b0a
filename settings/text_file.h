// Whole-file reads and replace-whole writes, with failures carried as the
// numeric FileErrorCode that the windows show to the user.
//
// A write goes to a temporary file beside the target, which is then renamed over
// it: a failure half-way (a full disk) leaves the old file as it was and no
// partial file behind. A target that may not be written (read-only, a folder) is
// left untouched and fails with code 75.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill {

namespace file_error {
inline constexpr int kBadFileName = 52;     // ENAMETOOLONG, EINVAL, a NUL in the name
inline constexpr int kPathNotFound = 53;    // ENOENT, ENOTDIR
inline constexpr int kAlreadyOpen = 55;
inline constexpr int kAccessRefused = 75;   // EACCES, EPERM, EROFS, EISDIR, an empty name
inline constexpr int kOtherBase = 1000;     // any other errno e is reported as 1000 + e
}  // namespace file_error

class FileResult {
public:
    static FileResult success() { return FileResult(0, {}); }
    static FileResult failure(int fileErrorCode, std::string cause);
    static FileResult fromErrno(int errnoValue, std::string_view path);

    bool ok() const { return m_code == 0; }
    int fileErrorCode() const { return m_code; }
    const std::string& cause() const { return m_cause; }

private:
    FileResult(int code, std::string cause) : m_code(code), m_cause(std::move(cause)) {}
    int m_code;
    std::string m_cause;
};

// The largest file that readWholeFile accepts by default: 256 MiB.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

FileResult readWholeFile(const std::string& path, std::string& bytes,
                         std::size_t maxBytes = kMaxReadBytes);
FileResult writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace glossmill
