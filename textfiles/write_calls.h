// The two calls through which writeWholeFile (textfiles/text_file.h) puts bytes
// into a file and marks the steps of a write through a temporary file.
//
// This library defines them weakly, as the system's pwrite() and as nothing. A
// program that links a definition of its own replaces them: the test support in
// textfiles/testing does, to act out a disk that fills up part-way or a process
// killed between two steps, so that no header of this library needs an entry
// point for it.
#pragma once

#include <cstddef>

#include <sys/types.h>

namespace glossmill {

// The steps of a write through a temporary file, in their order.
enum class WriteStep { Created, Written, Synced, Renamed };

namespace write_calls {

// As POSIX pwrite(): writes up to size bytes at offset, and returns the count
// written, or -1 with errno set.
std::ptrdiff_t writeAt(int fd, const char* data, std::size_t size, off_t offset);
// Runs after each step of a write through a temporary file.
void stepDone(WriteStep step);

} // namespace write_calls
} // namespace glossmill
