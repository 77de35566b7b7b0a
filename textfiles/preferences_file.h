// Reading the preferences file from the file system, the one way both the
// window at start and the text filter take its values. Only reads: creating
// the file when it is missing is the window's business.
#pragma once

#include "textfiles/preferences_format.h"
#include "textfiles/text_file.h"

#include <optional>
#include <string>

namespace glossmill {

struct PreferencesFileRead {
    FileResult file; // how reading the file went
    std::optional<PreferenceValues> values; // nullopt when unreadable or not in either layout
};

PreferencesFileRead readPreferencesFile(const std::string& path);

} // namespace glossmill
