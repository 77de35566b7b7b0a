/*
 * Reads the whole file, bounded by kMaxPreferencesBytes, and parses its text as UTF-8 only when
 * the read succeeded; otherwise values stay nullopt.
 */
#include "textfiles/preferences_file.h"

#include "textfiles/text_codec.h"

namespace glossmill {

PreferencesFileRead readPreferencesFile(const std::string& path)
{
    std::string bytes;
    PreferencesFileRead read {readWholeFile(path, bytes, kMaxPreferencesBytes), std::nullopt};
    if (read.file.ok())
        read.values = parsePreferences(fileTextToUtf8(bytes));
    return read;
}

} // namespace glossmill
