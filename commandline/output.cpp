/*
 * Writes to file descriptors until every byte is out, retrying interrupted writes, and turns
 * failures into one-line messages for the error stream.
 */
#include "commandline/output.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace glossmill {

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried, and a partial write loops on the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void report(int errorsFd, std::string_view programName, std::string_view message)
{
    std::string line(programName);
    line += ": ";
    line += message;
    line += '\n';
    writeAll(errorsFd, line);
}

std::string outputFailure(int errnoValue)
{
    return "standard output: " + std::generic_category().message(errnoValue);
}

} // namespace glossmill
