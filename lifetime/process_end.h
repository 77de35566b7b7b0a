// ProcessEnd is the seam through which the main window's way out ends the
// process: the program hands the window its QtProcessEnd (qt_process_end.h), a
// test hands it one that only counts.
#pragma once

namespace glossmill {

class ProcessEnd {
public:
    ProcessEnd() = default;
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;
    virtual ~ProcessEnd() = default;

    // Ends the process. The program's end returns only while an exit() of the
    // process is already under way; a test double returns.
    virtual void endProcess() = 0;
};

} // namespace glossmill
