/*
 * File helpers for tests, and a folder with a unique name from mkdtemp. Its destructor gives
 * folders their rights back and then deletes everything beneath it.
 */
#include "textfiles/testing/file_bytes.h"

#include "textfiles/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace glossmill::testing {

std::optional<std::string> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads to end of file in binary mode, so CR LF and any byte come back unchanged.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string documentBytes(std::u32string_view text)
{
    return '"' + toUtf8(text) + "\"\r\n";
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = ::testing::TempDir() + "glossmill-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder in " + ::testing::TempDir());
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Tests take write and search rights away from folders; give them back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Rights are restored when the iterator reaches a folder, before it descends into it, so
        // remove_all can then empty it. Folder symlinks are skipped so that no rights change
        // through a link.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace glossmill::testing
