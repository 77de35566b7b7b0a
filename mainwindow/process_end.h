// The end of the process, behind a seam so that tests can see it happen.
//
// The program ends only through the main window's way out, which writes the
// preferences file and then ends the process at once: no window closes, no
// handler runs afterwards. The program hands the window the immediate end; a
// test hands it one that records how often the end was reached.
#pragma once

#include <memory>

namespace glossmill {

class ProcessEnd {
public:
    ProcessEnd() = default;
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;
    virtual ~ProcessEnd() = default;

    // Ends the process. The immediate end never returns; a test double does.
    virtual void endProcess() = 0;
};

// Flushes the C and C++ standard streams, then std::_Exit(0): no destructor,
// atexit handler or Qt event runs after it.
std::unique_ptr<ProcessEnd> makeImmediateProcessEnd();

} // namespace glossmill
