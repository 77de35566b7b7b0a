/*
 * Starts a program under test as a child process, with the test's environment minus the variables
 * the launch decides, standard input from /dev/null or an unnamed file, and output and errors in
 * unnamed files read back once the child is reaped. ProgramRun keeps the pid and, once reaped, the
 * status; hasEnded and wait store it exactly once, so signal and the destructor never touch a
 * reaped process. FolderWatch counts inotify create and move-in events per file name, and
 * waitUntil polls a condition every 10 ms.
 */
#include "program/testing/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

// The test's own variables, which programEnvironment walks to build the child's.
extern char** environ;

namespace glossmill::testing {
namespace {

// What lets a program reach a display or picks its platform, or keeps something
// for the user in the real home (recovery copies, the file dialog's state): only
// the launch decides these. Without the XDG folders, that goes under its home.
constexpr std::string_view kDecidedVariables[]
    = {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "XDG_SESSION_TYPE=",
        "HOME=", "XDG_STATE_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME="};

// Reads errno at once, so it must come straight after the failing call.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A file with no name, read back after the program has ended.
int unnamedFile()
{
    // mkostemp replaces the XXXXXX; O_CLOEXEC keeps the descriptor out of the child unless dup2
    // puts it on 0, 1 or 2, where close-on-exec is cleared.
    char name[] = "/tmp/glossmill-run-XXXXXX";
    const int fd = ::mkostemp(name, O_CLOEXEC);
    if (fd < 0)
        fail("mkostemp");
    ::unlink(name);
    return fd;
}

int inputFile(const std::optional<std::string>& input)
{
    if (!input) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail("/dev/null");
        return fd;
    }
    const int fd = unnamedFile();
    // pwrite leaves the file offset at 0, so the child reads the input from its start.
    if (::pwrite(fd, input->data(), input->size(), 0) != static_cast<ssize_t>(input->size()))
        fail("writing the standard input");
    return fd;
}

std::string contentOf(int fd)
{
    std::string content;
    char chunk[65536];
    // pread with its own offset, independent of where the child's writes left the shared file
    // offset; ends on end of file or on any error but EINTR.
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(fd, chunk, sizeof chunk, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        content.append(chunk, static_cast<std::size_t>(count));
        offset += count;
    }
    return content;
}

// Whether one of the NAME=value entries sets the variable of entry.
bool setsVariable(const std::vector<std::string>& variables, std::string_view entry)
{
    // The name keeps its '=': "HOME=/x" gives "HOME=", so HOMEDIR= does not match. An entry with
    // no '=' gives an empty name, which every variable starts with.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(variables.begin(), variables.end(),
        [name](const std::string& variable) { return variable.starts_with(name); });
}

void addUnlessSet(std::vector<std::string>& variables, const std::string& variable)
{
    // The launch's environment is copied in first, so its entries win over these defaults.
    if (!setsVariable(variables, variable))
        variables.push_back(variable);
}

// The launch's own variables, then where a window may show, then the home.
std::vector<std::string> ownVariables(const Launch& launch)
{
    std::vector<std::string> own = launch.environment;
    switch (launch.display) {
    case Display::None:
        break;
    case Display::Offscreen:
        addUnlessSet(own, "QT_QPA_PLATFORM=offscreen");
        break;
    case Display::X11:
        addUnlessSet(own, "QT_QPA_PLATFORM=xcb");
        break;
    case Display::Wayland:
        // As a desktop's Wayland session starts its programs: Qt picks Wayland.
        addUnlessSet(own, "XDG_SESSION_TYPE=wayland");
        addUnlessSet(own, "WAYLAND_DISPLAY=" + launch.waylandDisplay);
        addUnlessSet(own, "XDG_RUNTIME_DIR=" + launch.runtimeFolder);
        break;
    }
    // Also set under Wayland, where it is an X server beside the compositor.
    if (!launch.xDisplay.empty())
        addUnlessSet(own, "DISPLAY=" + launch.xDisplay);
    if (!launch.folder.empty())
        addUnlessSet(own, "HOME=" + std::filesystem::absolute(launch.folder).string());
    return own;
}

std::vector<std::string> programEnvironment(const Launch& launch)
{
    const std::vector<std::string> own = ownVariables(launch);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        // For a launch folder "run", the test's HOME=/home/u is dropped here and HOME=/abs/run is
        // appended below.
        const bool decidedHere = setsVariable(own, variable)
            || std::any_of(std::begin(kDecidedVariables), std::end(kDecidedVariables),
                [&](std::string_view name) { return variable.starts_with(name); });
        if (!decidedHere)
            variables.emplace_back(variable);
    }
    variables.insert(variables.end(), own.begin(), own.end());
    // Options are appended with ':' to an ASAN_OPTIONS already set; with none set, nothing is
    // added.
    for (std::string& variable : variables) {
        if (!variable.starts_with("ASAN_OPTIONS="))
            continue;
        // libxkbcommon-x11, which Qt reads the keyboard with, copies names with
        // strndup from buffers that hold no NUL, which ASan's strict string
        // checks take for an overflow. The runs without X keep the check.
        if (!launch.xDisplay.empty())
            variable += ":strict_string_checks=0";
        if (!launch.leaksChecked)
            variable += ":detect_leaks=0";
    }
    return variables;
}

} // namespace

ProgramRun::ProgramRun(const std::string& program, const Launch& launch)
{
    std::vector<std::string> environment = programEnvironment(launch);
    // The pointers point into these local strings, which must stay alive until execve; they are
    // built before fork because the child may then make only async-signal-safe calls.
    std::vector<char*> envp = execPointers(environment);
    // The program may start in another folder.
    std::vector<std::string> arguments {std::filesystem::absolute(program).string()};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = execPointers(arguments);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : launch.blockedSignals)
        sigaddset(&blocked, s);

    const int input = inputFile(launch.input);
    m_collectOutput = launch.outputFile.empty();
    m_output
        = m_collectOutput ? unnamedFile() : ::open(launch.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_output < 0)
        fail(launch.outputFile);
    m_errors = unnamedFile();

    // Everything stays blocked until the child has its own mask: a signal sent
    // the moment fork() returns must already find it there.
    sigset_t everything;
    sigset_t previous;
    sigfillset(&everything);
    ::pthread_sigmask(SIG_SETMASK, &everything, &previous);
    m_pid = ::fork();
    // The parent restores its mask at once; the child keeps everything blocked until it sets the
    // launch's own mask.
    if (m_pid != 0)
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (m_pid == 0) {
        // Only async-signal-safe calls from here on.
        struct sigaction standard { };
        standard.sa_handler = SIG_DFL;
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ})
            ::sigaction(s, &standard, nullptr);
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
        if (launch.fileSizeLimit) {
            // Soft and hard limits alike, so the program cannot raise it.
            const rlimit limit {*launch.fileSizeLimit, *launch.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Standard streams first, then the folder; any failure ends with 127, as a shell reports a
        // program it could not run, through _exit, which runs no handlers copied from the test.
        const bool placed = ::dup2(input, STDIN_FILENO) >= 0 && ::dup2(m_output, STDOUT_FILENO) >= 0
            && ::dup2(m_errors, STDERR_FILENO) >= 0
            && (launch.folder.empty() || ::chdir(launch.folder.c_str()) == 0);
        if (placed)
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input);
    if (m_pid < 0)
        fail("starting " + program);
}

ProgramRun::~ProgramRun()
{
    // Killed only while unreaped, so a pid reused by another process is never hit.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_output, m_errors}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void ProgramRun::signal(int signal) const
{
    // Never kill(-1, ...), which would reach every process of the user, nor a
    // reaped one, whose number may already be another's.
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, signal);
}

bool ProgramRun::hasEnded()
{
    int status = 0;
    // WNOHANG returns 0 while the child runs, leaving m_status empty.
    if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value();
}

bool ProgramRun::waitForFile(const std::string& path, std::chrono::seconds timeout)
{
    bool filled = false;
    waitUntil(
        [&] {
            struct stat status { };
            filled = ::stat(path.c_str(), &status) == 0 && status.st_size > 0;
            return filled || hasEnded();
        },
        timeout);
    return filled;
}

std::string ProgramRun::waitForEnd()
{
    // Gives up after kPatience, the default timeout, leaving the child running.
    if (!waitUntil([&] { return hasEnded(); }))
        return "still running";
    if (WIFEXITED(*m_status))
        return "exit status " + std::to_string(WEXITSTATUS(*m_status));
    if (WIFSIGNALED(*m_status))
        return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(*m_status));
    return "ended oddly";
}

RunResult ProgramRun::wait()
{
    while (!m_status) {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_status = status;
        else if (errno != EINTR)
            fail("waitpid");
    }
    RunResult run;
    // As a shell reports it: a SIGKILL, signal 9, gives 137.
    run.exitStatus = WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
    if (m_collectOutput)
        run.output = contentOf(m_output);
    run.errors = contentOf(m_errors);
    return run;
}

RunResult ProgramRun::kill()
{
    // Does nothing if the program has already ended; wait then returns the stored status.
    signal(SIGKILL);
    return wait();
}

std::vector<char*> execPointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

RunResult runToEnd(const std::string& program, const Launch& launch)
{
    // The temporary is destroyed only after wait has reaped the child, so its destructor kills
    // nothing.
    return ProgramRun(program, launch).wait();
}

FolderWatch::FolderWatch(const std::string& folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // IN_MOVED_TO catches a rename into the folder, IN_CREATE a new file or link.
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CREATE) < 0)
        throw std::runtime_error("cannot watch " + folder);
}

FolderWatch::~FolderWatch()
{
    ::close(m_fd);
}

bool FolderWatch::waitForWrite(const std::string& name)
{
    // operator[] starts an unseen name at 0, so one write is then awaited.
    const int wanted = m_writes[name] + 1;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (m_writes[name] < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Blocks in poll for at most the time left before the deadline.
        take(static_cast<int>(left.count()));
    }
    return true;
}

int FolderWatch::writes(const std::string& name)
{
    // A zero timeout only drains events already queued.
    take(0);
    return m_writes[name];
}

void FolderWatch::take(int timeoutMs)
{
    pollfd ready {m_fd, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0)
        return;
    // Aligned so each event header can be read in place.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking: read returns -1 once the queue is empty, ending the
        // loop.
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events with no name concern the watched folder itself and are not counted.
            if (event->len > 0)
                ++m_writes[event->name];
            // Each event is its header plus len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // Runs to start == size so the folder after the last ':' is tried; an empty entry, as in
    // "/usr/bin::/bin", is skipped rather than taken as the current folder.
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

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is checked before the deadline, so one that holds at the last look still
    // returns true.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace glossmill::testing
