// The preferences file in the file system: reading it, the one way both the
// window at start and the text filter take its values, and writing it, which
// only the window does (creating it when it is missing, rewriting it at exit).
#pragma once

#include "preferences/preferences_format.h"
#include "textfiles/text_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glossmill {

// The most the reader takes from the file. The longest line a save writes is
// the two numbers and the symbol box's text, which the box keeps within 32,767
// UTF-16 units: under 96 KiB of UTF-8. A longer file is none of ours, and is
// neither read nor written.
inline constexpr std::size_t kMaxPreferencesBytes = std::size_t {128} << 10;

struct PreferencesFileRead {
    FileResult file; // how reading the file went
    std::optional<PreferenceValues> values; // nullopt when unreadable or not in either layout
};

PreferencesFileRead readPreferencesFile(const std::string& path);

// Writes bytes as the preferences file at path. A file there that is longer
// than any settings line (kMaxPreferencesBytes) is no preferences file but
// something else saved under that name: it is left as it is, and the write
// fails with kOtherBase + EFBIG, as reading it does.
FileResult writePreferencesFile(const std::string& path, std::string_view bytes);

} // namespace glossmill
