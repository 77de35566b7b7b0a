// Test support: a small ext2 file system of its own for a test, made in an image
// file and mounted through a loop device while the object lives. A real disk that
// fills up, on a file system that cannot reserve room ahead (fallocate() is
// not supported on ext2). Making and mounting it needs root, mke2fs and loop
// devices; where one is missing, mounted() is false and whyNot() says what.
#pragma once

#include <cstdint>
#include <string>

namespace glossmill::testing {

class Ext2Disk {
public:
    // The image and the mount point go into folder, which must outlive this.
    Ext2Disk(const std::string& folder, std::uintmax_t bytes);
    ~Ext2Disk();
    Ext2Disk(const Ext2Disk&) = delete;
    Ext2Disk& operator=(const Ext2Disk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    // The mount point, and a name on the disk.
    const std::string& path() const { return m_mountPoint; }
    std::string path(const std::string& name) const { return m_mountPoint + '/' + name; }

    // The room left for a file's data, none of it kept for root.
    std::uintmax_t freeBytes() const;
    // Fills the disk with a file named name until freeBytes() is at most room.
    void fillUpTo(const std::string& name, std::uintmax_t room) const;

private:
    std::string m_image;
    std::string m_mountPoint;
    bool m_mounted = false;
    std::string m_whyNot;
};

} // namespace glossmill::testing
