// Test support for the command line: a built program started as a shell would
// start it, with its arguments, standard input and working folder, and with no
// display in its environment, so that whatever it does without a window is
// shown to need none, and with its working folder as its home (no home without
// one), so that nothing it keeps for the user reaches the real one. What it
// writes is collected in unnamed files, never in pipes, so a test cannot block
// on a full pipe. Linked by tests only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace glossmill::testing {

struct ProcessStart {
    std::vector<std::string> arguments {}; // after the program's name
    std::optional<std::string> input {}; // its standard input; nullopt for /dev/null
    std::string folder {}; // its working folder; empty for the test's own
    std::vector<std::string> environment {}; // NAME=value, in place of the test's own
    // Where its standard output goes (such as /dev/full); empty to collect it.
    std::string outputFile {};
};

struct ProcessRun {
    int exitStatus = -1; // the exit code, or 128 plus the signal that ended it
    std::string output;
    std::string errors;
};

// A started program; ended with SIGKILL when dropped before wait().
class ChildProcess {
public:
    ChildProcess(const std::string& program, const ProcessStart& start);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Polls until the file exists and is not empty: true then, false once the
    // program has ended or the timeout has passed without it. For the few tests
    // that must wait for a window program to get going.
    bool waitForFile(const std::string& path, std::chrono::seconds timeout);
    // Waits for the end, however long it takes.
    ProcessRun wait();
    // Ends the program with SIGKILL unless it has ended, and waits for it.
    ProcessRun kill();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status; // once the program has ended
    int m_output = -1;
    int m_errors = -1;
    bool m_collectOutput = true;
};

ProcessRun runToEnd(const std::string& program, const ProcessStart& start);

} // namespace glossmill::testing
