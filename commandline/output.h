// Writing to the standard streams of a run without a window, with every failure
// seen: a filter or a --help piped into a full disk must not end as a success.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// 0 when all of bytes was written, else the errno of the failed write.
int writeAll(int fd, std::string_view bytes);
// "<program>: <message>" and a line break, to errorsFd.
void report(int errorsFd, std::string_view programName, std::string_view message);
// The message for a failed write to the standard output.
std::string outputFailure(int errnoValue);

} // namespace glossmill
