// Reads and safe writes of whole regular files, with failures carried as the
// numeric FileErrorCode that the windows show to the user, and the reason.
// Anything but a regular file is refused (code 75) without waiting, and a read
// never goes past its bound. A write replaces a file so that a failure leaves
// its old bytes, or says in OldFile what became of them (text_file.cpp tells
// how). Either way can go a piece at a time, so a new text is never held whole;
// a write in place keeps the old bytes it overwrites (at most the file's size).
#pragma once

#include <cstddef>
#include <functional>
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

// Takes the next piece of what is read.
using TakeReadBytes = std::function<void(std::string_view piece)>;

// Bytes to be written, made piece by piece each time a write asks for them, so
// that a long text is never held as one string. A write may ask more than once.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // How many bytes there are.
    virtual std::size_t size() const = 0;
    // Hands the bytes to take in order, in pieces, until take returns false;
    // true when every byte was taken.
    virtual bool produce(const std::function<bool(std::string_view piece)>& take) const = 0;
};

// The bytes of one string, which must outlive it.
class StringBytes final : public ByteSource {
public:
    explicit StringBytes(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t size() const override { return m_bytes.size(); }
    bool produce(const std::function<bool(std::string_view piece)>& take) const override
    {
        return m_bytes.empty() || take(m_bytes);
    }

private:
    std::string_view m_bytes;
};

// On failure bytes is left as it was. A file larger than maxBytes fails with
// kOtherBase + EFBIG.
FileResult readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);
// The same, the bytes handed to take a piece at a time; after a failure the
// pieces taken were not the whole file.
FileResult readFileInPieces(
    const std::string& path, std::size_t maxBytes, const TakeReadBytes& take);
// Reads an open descriptor from where it stands to its end (standard input, a
// pipe) a piece at a time; a failure names name. Past maxBytes it fails with
// kOtherBase + EFBIG, and no piece takes the bytes past maxBytes.
FileResult readToEndInPieces(
    int fd, std::string_view name, std::size_t maxBytes, const TakeReadBytes& take);
FileResult writeWholeFile(const std::string& path, std::string_view bytes);
FileResult writeWholeFile(const std::string& path, const ByteSource& bytes);

} // namespace glossmill
