// Test support: file writes that go wrong on purpose. This library defines the
// write calls of textfiles/write_calls.h in place of the system's: while a
// ScriptedWrites is alive, every write of writeWholeFile goes through its
// functions, and otherwise through pwrite() as usual.
#pragma once

#include "textfiles/write_calls.h"

#include <cstddef>
#include <functional>

#include <sys/types.h>

namespace glossmill::testing {

// The contract of POSIX pwrite(): the count written, or -1 with errno set.
using WriteAt
    = std::function<std::ptrdiff_t(int fd, const char* data, std::size_t size, off_t offset)>;

// Scripts the writes for its lifetime; an empty function leaves its call as the
// system's. They nest: the innermost script is the one in use.
class ScriptedWrites {
public:
    explicit ScriptedWrites(WriteAt writeAt, std::function<void(WriteStep)> stepDone = {});
    ~ScriptedWrites();
    ScriptedWrites(const ScriptedWrites&) = delete;
    ScriptedWrites& operator=(const ScriptedWrites&) = delete;

private:
    friend std::ptrdiff_t glossmill::write_calls::writeAt(int, const char*, std::size_t, off_t);
    friend void glossmill::write_calls::stepDone(WriteStep);

    WriteAt m_writeAt;
    std::function<void(WriteStep)> m_stepDone;
    ScriptedWrites* m_outer;
};

// A disk with room for this many more bytes: writes go through until it is
// full, a write that does not fit writes what fits, and the next one fails
// with ENOSPC, as do all after it.
WriteAt diskFullAfter(std::size_t room);
// The same, but another program frees space right after the first failure, so
// that every write after it goes through.
WriteAt diskFullOnceAfter(std::size_t room);

} // namespace glossmill::testing
