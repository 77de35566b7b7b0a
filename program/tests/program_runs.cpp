/*
 * Starts a program under test as a child process and reports how it ended. The child's environment
 * is the test's own, minus what the launch decides, and it starts with the launch's signal mask
 * and optional file-size limit. Signalling, reaping and the text of the ending go through the pid
 * kept in ProgramRun. FolderWatch counts inotify create and moved-to events per file name in one
 * folder, so a test can wait for one more write or read the count so far. waitUntil polls a
 * condition every 10 ms until kPatience runs out; waitForEnd polls hasEnded with it, and hasEnded
 * reaps with WNOHANG.
 */
#include "program_runs.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

// The test's own environment, which programEnvironment copies except where the launch decides a
// variable.
extern char** environ;

namespace glossmill::testing {
namespace {

// What lets a program reach a display or picks its platform, or keeps something
// for the user in the real home: only the launch decides these.
constexpr std::string_view kDecidedVariables[] = {"QT_QPA_PLATFORM=", "DISPLAY=",
    "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "XDG_SESSION_TYPE=", "XDG_STATE_HOME="};

// Whether one of the NAME=value entries sets the variable of entry.
bool setsVariable(const std::vector<std::string>& variables, const std::string& entry)
{
    // The name keeps its '=', so "HOME=" matches "HOME=/x" but not "HOMEDIR=/x";
    // "XDG_STATE_HOME=/s" gives "XDG_STATE_HOME=".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(variables.begin(), variables.end(),
        [&name](const std::string& variable) { return variable.rfind(name, 0) == 0; });
}

// Builds the launch's own variables first, then keeps each inherited one that neither those nor
// kDecidedVariables cover, and appends the launch's own after them, so each decided name comes
// from the launch alone.
std::vector<std::string> programEnvironment(const Launch& launch)
{
    const bool onWayland = !launch.waylandDisplay.empty();
    std::vector<std::string> own = launch.environment;
    // Absolute because the child changes into the folder before execve, where a relative HOME
    // would point somewhere else.
    if (!setsVariable(own, "HOME="))
        own.push_back("HOME=" + std::filesystem::absolute(launch.folder).string());
    // No QT_QPA_PLATFORM is set here, and any inherited one is dropped, so Qt chooses by the
    // session type and WAYLAND_DISPLAY.
    if (onWayland) {
        // As a desktop's Wayland session starts its programs: Qt picks Wayland.
        own.push_back("XDG_SESSION_TYPE=wayland");
        own.push_back("WAYLAND_DISPLAY=" + launch.waylandDisplay);
        own.push_back("XDG_RUNTIME_DIR=" + launch.runtimeFolder);
    } else if (launch.display.empty()) {
        own.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        own.push_back("QT_QPA_PLATFORM=xcb");
    }
    // Also set on Wayland, for an X server beside the compositor.
    if (!launch.display.empty())
        own.push_back("DISPLAY=" + launch.display);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const bool decidedHere = setsVariable(own, variable)
            || std::any_of(std::begin(kDecidedVariables), std::end(kDecidedVariables),
                [&](std::string_view name) { return variable.starts_with(name); });
        if (!decidedHere)
            variables.push_back(variable);
    }
    variables.insert(variables.end(), own.begin(), own.end());
    // Only an ASAN_OPTIONS already present is extended; with "ASAN_OPTIONS=a=1", an X display and
    // no leak check, it becomes "ASAN_OPTIONS=a=1:strict_string_checks=0:detect_leaks=0".
    for (std::string& variable : variables) {
        if (variable.rfind("ASAN_OPTIONS=", 0) != 0)
            continue;
        // libxkbcommon-x11, which Qt reads the keyboard with, copies names with
        // strndup from buffers that hold no NUL, which ASan's strict string
        // checks take for an overflow. The offscreen runs keep the check.
        if (!launch.display.empty())
            variable += ":strict_string_checks=0";
        if (!launch.leaksChecked)
            variable += ":detect_leaks=0";
    }
    return variables;
}

// The pointers point into the strings' own buffers, so they hold only while strings lives
// unchanged; the trailing null ends the list as execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ProgramRun::ProgramRun(const std::string& program, const Launch& launch)
{
    // Built before fork, so the child only has to hand finished arrays to execve.
    std::vector<std::string> environment = programEnvironment(launch);
    std::vector<char*> envp = pointers(environment);
    // The program starts in another folder.
    std::vector<std::string> arguments {std::filesystem::absolute(program).string()};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = pointers(arguments);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : launch.blockedSignals)
        sigaddset(&blocked, s);

    // Everything stays blocked until the child has its own mask: a signal sent
    // the moment fork() returns must already find it there.
    sigset_t everything;
    sigset_t previous;
    sigfillset(&everything);
    ::pthread_sigmask(SIG_SETMASK, &everything, &previous);
    // Both the failed case (-1) and the parent get the old mask back before anything else; the
    // child keeps everything blocked.
    m_pid = ::fork();
    if (m_pid != 0)
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Only async-signal-safe calls from here on.
        struct sigaction standard { };
        // A disposition of SIG_IGN survives execve, so each one is reset here and the program
        // starts with the default whatever the test process does.
        standard.sa_handler = SIG_DFL;
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ})
            ::sigaction(s, &standard, nullptr);
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
        if (launch.fileSizeLimit) {
            // Soft and hard limit alike; with 0, any write that would make a file grow fails.
            const rlimit limit {*launch.fileSizeLimit, *launch.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A failed chdir or execve both end the child with 127, which waitForEnd reports as "exit
        // status 127".
        if (::chdir(launch.folder.c_str()) == 0)
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ProgramRun::~ProgramRun()
{
    // SIGKILL and then waitpid, so no child is left running or unreaped; after hasEnded has
    // reaped, m_pid is -1 and nothing is sent.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void ProgramRun::signal(int signal) const
{
    // Never kill(-1, ...): that would reach every process of the user.
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

bool ProgramRun::hasEnded()
{
    // Reaps at most once: then m_pid becomes -1, so later calls return true without waitpid,
    // signal does nothing, and m_status keeps the ending.
    if (m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid <= 0;
}

std::string ProgramRun::waitForEnd()
{
    if (!waitUntil([&] { return hasEnded(); }))
        return "still running";
    if (WIFEXITED(m_status))
        return "exit status " + std::to_string(WEXITSTATUS(m_status));
    if (WIFSIGNALED(m_status))
        return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(m_status));
    return "ended oddly";
}

FolderWatch::FolderWatch(const std::string& folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Not recursive: only files directly in folder are counted. IN_CREATE also counts a file newly
    // created in place, not only a new link.
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CREATE) < 0)
        throw std::runtime_error("cannot watch " + folder);
}

FolderWatch::~FolderWatch()
{
    ::close(m_fd);
}

bool FolderWatch::waitForWrite(const std::string& name)
{
    // Counts from the writes already taken, so an event still queued from before the call can
    // satisfy the wait; with 1 taken, the wait ends at 2.
    const int wanted = m_writes[name] + 1;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (m_writes[name] < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        take(static_cast<int>(left.count()));
    }
    return true;
}

int FolderWatch::writes(const std::string& name)
{
    // A zero timeout only drains what is already queued.
    take(0);
    return m_writes[name];
}

void FolderWatch::take(int timeoutMs)
{
    pollfd ready {m_fd, POLLIN, 0};
    // The fd is non-blocking, so the read loop ends when the queue is empty and read fails.
    if (::poll(&ready, 1, timeoutMs) <= 0)
        return;
    // Aligned so that the casts below are valid; each record is a header followed by len bytes of
    // NUL-padded name.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Building the map key from event->name stops at the first NUL of the padding.
            if (event->len > 0)
                ++m_writes[event->name];
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // Empty entries are skipped by end > start; for "/a::/b" only /a/name and /b/name are tried,
    // in that order.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + '/' + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition runs at least once, and false comes only after kPatience has passed, with
    // sleeps of 10 ms between checks.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace glossmill::testing
