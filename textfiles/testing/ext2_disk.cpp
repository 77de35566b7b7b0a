/*
 * Makes a throwaway ext2 disk: an image file, formatted by mke2fs and loop-mounted, with each tool
 * spawned through run(). The constructor stops at the first failing step and leaves the reason in
 * m_whyNot. m_mounted turns true only after the mount, so the destructor unmounts only what was
 * mounted.
 */
#include "textfiles/testing/ext2_disk.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glossmill::testing {
namespace {

// Runs a program found on PATH (or in /sbin) with its output discarded; true
// when it ran and exited with 0.
bool run(std::vector<std::string> arguments)
{
    // The pointers borrow from arguments, which this function owns by value, so they stay valid
    // through both spawn attempts.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int result = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    // When posix_spawnp fails, the same program is tried once more at /sbin/<name>, for a PATH
    // that lacks /sbin.
    if (result != 0) {
        const std::string inSbin = "/sbin/" + arguments[0];
        argv[0] = const_cast<char*>(inSbin.c_str());
        result = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return false;
    int status = 0;
    // A wait cut short by a signal is retried; any other wait error means failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

Ext2Disk::Ext2Disk(const std::string& folder, std::uintmax_t bytes)
    : m_image(folder + "/ext2.img")
    , m_mountPoint(folder + "/ext2")
{
    if (::geteuid() != 0) {
        m_whyNot = "mounting a file system needs root";
        return;
    }
    std::error_code error;
    std::filesystem::create_directory(m_mountPoint, error);
    {
        // Creates the empty image, which is closed at the end of the block before resize_file sets
        // its length.
        std::ofstream image(m_image, std::ios::binary);
    }
    std::filesystem::resize_file(m_image, bytes, error);
    if (error) {
        m_whyNot = "cannot make an image file: " + error.message();
        return;
    }
    // -m 0: no blocks kept for root, so that root fills the disk as anyone would.
    if (!run({"mke2fs", "-q", "-F", "-t", "ext2", "-m", "0", m_image})) {
        m_whyNot = "mke2fs could not make an ext2 file system (is e2fsprogs installed?)";
        return;
    }
    if (!run({"mount", "-t", "ext2", "-o", "loop", m_image, m_mountPoint})) {
        m_whyNot = "the image could not be mounted (no loop devices, or no right to mount)";
        return;
    }
    m_mounted = true;
}

Ext2Disk::~Ext2Disk()
{
    // The loop device goes with the mount: mount -o loop sets it to clear itself.
    if (m_mounted)
        run({"umount", m_mountPoint});
}

std::uintmax_t Ext2Disk::freeBytes() const
{
    struct statvfs status { };
    if (::statvfs(m_mountPoint.c_str(), &status) != 0)
        return 0;
    // f_bavail counts blocks free to unprivileged users, in f_frsize units. A failed statvfs gives
    // 0, which also ends fillUpTo.
    return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
}

void Ext2Disk::fillUpTo(const std::string& name, std::uintmax_t room) const
{
    std::ofstream filler(path(name), std::ios::binary | std::ios::app);
    const std::string block(std::size_t {64} << 10, 'f');
    // Each round writes the excess, at most 64 KiB, and flushes so the next statvfs sees it. A
    // failed write ends the fill early, while free space is still above room.
    while (freeBytes() > room) {
        const std::uintmax_t over = freeBytes() - room;
        const auto size
            = static_cast<std::streamsize>(std::min<std::uintmax_t>(over, block.size()));
        if (!filler.write(block.data(), size).flush())
            return;
    }
}

} // namespace glossmill::testing
