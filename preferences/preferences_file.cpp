/*
 * Reads and writes the preferences file through the whole-file helpers. A read takes at most
 * kMaxPreferencesBytes and parses only when the read succeeded. A write first refuses, with EFBIG,
 * to replace an existing regular file longer than that.
 */
#include "preferences/preferences_file.h"

#include "textfiles/text_codec.h"

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

namespace glossmill {

PreferencesFileRead readPreferencesFile(const std::string& path)
{
    std::string bytes;
    PreferencesFileRead read {readWholeFile(path, bytes, kMaxPreferencesBytes), std::nullopt};
    if (read.file.ok())
        read.values = parsePreferences(fileTextToUtf8(bytes));
    return read;
}

FileResult writePreferencesFile(const std::string& path, std::string_view bytes)
{
    struct stat status { };
    // A missing path or a file that is not regular passes this check and goes on to
    // writeWholeFile.
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<std::uintmax_t>(status.st_size) > kMaxPreferencesBytes)
        return FileResult::fromErrno(EFBIG, path);
    return writeWholeFile(path, bytes);
}

} // namespace glossmill
