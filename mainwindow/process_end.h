// The end of the process, and every way in which the desktop can bring it about.
//
// ProcessEnd is the seam through which the main window's way out ends the
// process: the program hands the window its ProgramEnd, a test hands it one that
// only counts.
//
// ProgramEnd is the program's own, made first thing in main, before anything is
// written. From then on SIGTERM, SIGINT and SIGHUP no longer kill the process
// (SIGINT and SIGHUP stay ignored where the launcher ignored them, as nohup
// does): a signal leaves a byte in a socket, which waits until the exit path is
// connected and the event loop picks it up. SIGXFSZ is ignored, so that a write past the
// file-size limit (ulimit -f) fails with EFBIG like any other failed write
// instead of killing the process. Once the exit path is connected, the
// application's quit (the end of the desktop session) reaches it too, and so
// does an exit() of the process that went around it: Qt ends the process that
// way when the display connection breaks.
//
// Its end destroys the application object before the process ends, with every
// event to the program's objects stopped, so that Qt hands a clipboard that the
// program owns over to the desktop's clipboard manager; then the process ends at
// once with status 0. No destructor, handler or slot of the program runs after it.
#pragma once

#include <functional>
#include <memory>

class QCoreApplication;
class QObject;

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

class ProgramEnd final : public ProcessEnd {
public:
    // Routes the signals. At most one lives in a process at a time.
    ProgramEnd();
    // Puts back the signal dispositions that it found; nothing reaches the exit
    // path any more.
    ~ProgramEnd() override;

    // The application object, made after the signals are routed; the end
    // destroys it before the process ends.
    void adoptApplication(std::unique_ptr<QCoreApplication> application);

    // Needs an application object. From now on exitPath runs in the event loop
    // for every routed signal, also one that came before this call, and when the
    // application quits; and at once from an exit() of the process, which then
    // goes on with its own status.
    void connectExitPath(std::function<void()> exitPath);

    // Flushes the standard streams, stops the program's events, destroys the
    // application object and ends the process with status 0. From inside an
    // exit() of the process it only flushes and returns: exit() ends it.
    void endProcess() override;

private:
    static void onProcessExit();
    void takeSignalBytes();

    std::unique_ptr<QCoreApplication> m_application;
    // Parent and context of the routes into the event loop; gone, they are cut.
    std::unique_ptr<QObject> m_routes;
    std::function<void()> m_exitPath;
    bool m_processExiting = false;
};

} // namespace glossmill
