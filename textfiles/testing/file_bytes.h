// Test support for anything that reads or writes files: a temporary folder that
// is removed with everything in it, a file's bytes in and out, and the bytes a
// saved document holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossmill::testing {

// nullopt when the file cannot be read.
std::optional<std::string> readBytes(const std::string& path);
// Creates or empties the file, then writes bytes.
void writeBytes(const std::string& path, std::string_view bytes);
// The bytes a save writes for text: its UTF-8 between two quotes, then CR LF.
std::string documentBytes(std::u32string_view text);

// A fresh folder under the test's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string path(const std::string& name) const { return m_path + '/' + name; }

private:
    std::string m_path;
};

} // namespace glossmill::testing
