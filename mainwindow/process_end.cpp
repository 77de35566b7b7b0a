/*
 * A ProcessEnd that flushes the output streams and ends the process at once with status 0.
 */
#include "mainwindow/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace glossmill {

namespace {

class ImmediateProcessEnd final : public ProcessEnd {
public:
    [[noreturn]] void endProcess() override
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // _Exit runs no atexit handler or destructor, so the flushes come first.
        std::_Exit(EXIT_SUCCESS);
    }
};

} // namespace

std::unique_ptr<ProcessEnd> makeImmediateProcessEnd()
{
    return std::make_unique<ImmediateProcessEnd>();
}

} // namespace glossmill
