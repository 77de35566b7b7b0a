/*
 * Routes the library's write hooks through the innermost live ScriptedWrites, held in g_script.
 * Each constructor saves the outer script and installs itself, and each destructor puts the outer
 * one back, so scripts must end in reverse order. The disk helpers build WriteAt functions that
 * run out of room.
 */
#include "textfiles/testing/scripted_writes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <unistd.h>

namespace glossmill {
namespace {

testing::ScriptedWrites* g_script = nullptr;

testing::WriteAt diskWithRoom(std::size_t room, bool freedAfterFailing)
{
    return [room, freedAfterFailing, freed = false](
               int fd, const char* data, std::size_t size, off_t offset) mutable -> std::ptrdiff_t {
        if (freed)
            return ::pwrite(fd, data, size, offset);
        // With room 10, a 25-byte write writes 10 and returns 10, and the next call fails with
        // ENOSPC. When freedAfterFailing is set, every call after that goes straight to pwrite.
        if (room == 0) {
            freed = freedAfterFailing;
            errno = ENOSPC;
            return -1;
        }
        const ssize_t written = ::pwrite(fd, data, std::min(size, room), offset);
        if (written > 0)
            room -= static_cast<std::size_t>(written);
        return written;
    };
}

} // namespace

namespace testing {

ScriptedWrites::ScriptedWrites(WriteAt writeAt, std::function<void(WriteStep)> stepDone)
    : m_writeAt(std::move(writeAt))
    , m_stepDone(std::move(stepDone))
    , m_outer(g_script)
{
    g_script = this;
}

ScriptedWrites::~ScriptedWrites()
{
    g_script = m_outer;
}

WriteAt diskFullAfter(std::size_t room)
{
    return diskWithRoom(room, false);
}

WriteAt diskFullOnceAfter(std::size_t room)
{
    return diskWithRoom(room, true);
}

} // namespace testing

// These replace the library's weak definitions in every program that links
// this file.
namespace write_calls {

std::ptrdiff_t writeAt(int fd, const char* data, std::size_t size, off_t offset)
{
    // Without a script, or with an empty writeAt, the system pwrite is used.
    if (g_script && g_script->m_writeAt)
        return g_script->m_writeAt(fd, data, size, offset);
    return ::pwrite(fd, data, size, offset);
}

void stepDone(WriteStep step)
{
    if (g_script && g_script->m_stepDone)
        g_script->m_stepDone(step);
}

} // namespace write_calls
} // namespace glossmill
