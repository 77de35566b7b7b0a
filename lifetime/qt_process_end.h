// The program's own end of the process, made before anything is written: from
// then on SIGTERM, SIGINT and SIGHUP, the application's quit and an exit() that
// goes around the exit path all reach the exit path. Its end hands the clipboard
// to the desktop's clipboard manager and ends the process with status 0; nothing
// of the program runs after.
#pragma once

#include "lifetime/process_end.h"

#include <functional>
#include <memory>

class QCoreApplication;
class QObject;

namespace glossmill {

class QtProcessEnd final : public ProcessEnd {
public:
    // Routes the signals to the event loop; SIGINT and SIGHUP stay ignored where
    // the launcher ignored them. At most one lives in a process at a time.
    QtProcessEnd();
    // Puts back the signal dispositions that it found; nothing reaches the exit
    // path any more.
    ~QtProcessEnd() override;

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
