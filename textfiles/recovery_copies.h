// Recovery copies: the text of a window that ended with changes nobody saved,
// each in a file of its own in a private folder of the user's state, so that
// quitting without saving never loses work.
#pragma once

#include "textfiles/environment.h"
#include "textfiles/text_file.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill {

// The variable that turns the copies off: GLOSSMILL_RECOVERY=off.
inline constexpr const char* kRecoveryVariable = "GLOSSMILL_RECOVERY";

// $XDG_STATE_HOME/glossmill, or $HOME/.local/state/glossmill where
// XDG_STATE_HOME is unset or not an absolute path; nullopt where HOME is needed
// and is not an absolute path either.
std::optional<std::string> recoveryFolder(const EnvironmentLookup& lookup);
std::optional<std::string> recoveryFolder();
// The same, but nullopt when GLOSSMILL_RECOVERY is "off": where copies are written.
std::optional<std::string> recoveryFolderForWriting(const EnvironmentLookup& lookup);
std::optional<std::string> recoveryFolderForWriting();

struct RecoveryBounds {
    std::size_t files = 20;
    std::uintmax_t bytes = 100'000'000;
};

struct RecoveryCopy {
    std::string path;
    std::uintmax_t bytes = 0;
    std::time_t modified = 0;
};

// The folder is made private (0700) when it is created. A copy holds the text
// as UTF-8 and nothing else (no quotes, unlike a saved document), is private
// (0600) and is written through writeWholeFile. It is named by the UTC time it
// was made, "2026-12-13T10-41-36.123Z.txt", so that names sort by age; a copy
// made in a millisecond that already has one takes the next free millisecond.
// Files in the folder that are not named as copies are never listed or removed.
class RecoveryCopies {
public:
    explicit RecoveryCopies(std::string folder, RecoveryBounds bounds = {});

    const std::string& folder() const { return m_folder; }

    // Writes bytes as a new copy named by now, making the folder and those above
    // it where they are missing, then removes the oldest copies beyond the
    // bounds; the copy just made is always kept, whatever its size. A failure
    // leaves no copy behind and removes nothing.
    FileResult keep(const ByteSource& bytes,
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;

    // The copies, newest first; empty when the folder cannot be read.
    std::vector<RecoveryCopy> list() const;

private:
    void removeBeyondBounds(const std::string& kept) const;

    std::string m_folder;
    RecoveryBounds m_bounds;
};

} // namespace glossmill
