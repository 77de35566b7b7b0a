/*
 * Starts a built program under posix_spawn with its standard streams bound to files and an
 * environment without display or home variables, then collects what it wrote once it ends. The
 * constructor prepares the input, output and error files and spawns. wait or kill reaps the child,
 * records its status and reads the files back from offset zero. The destructor kills and reaps a
 * child that was never waited for and closes the descriptors.
 */
#include "commandline/testing/process_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glossmill::testing {
namespace {

// Variables that would let a program reach a display or pick a platform, or keep
// something for the user in the real home.
constexpr const char* kDroppedVariables[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=",
    "XDG_SESSION_TYPE=", "QT_QPA_PLATFORM=", "HOME=", "XDG_STATE_HOME="};

// Reads errno as it stands, so it must come straight after the call that failed.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A file with no name, read back after the program has ended.
int unnamedFile()
{
    char name[] = "/tmp/glossmill-run-XXXXXX";
    // The name is unlinked at once, so the file lives only as long as its descriptors in this
    // process and in the child.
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
    // pwrite leaves the shared file offset at 0, so the child reads its input from the start.
    if (::pwrite(fd, input->data(), input->size(), 0) != static_cast<ssize_t>(input->size()))
        fail("writing the standard input");
    return fd;
}

std::string contentOf(int fd)
{
    std::string content;
    char chunk[65536];
    // pread with explicit offsets reads from the start, whatever offset the child left on the
    // shared descriptor.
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

// The test's environment without the dropped variables and those that added
// sets; HOME is the working folder unless added sets it.
std::vector<std::string> childEnvironment(const ProcessStart& start)
{
    std::vector<std::string> own = start.environment;
    const auto sets = [&own](std::string_view variable) {
        // Names are compared with their '=' included, so HOME= does not match a variable such as
        // HOMEDIR.
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        return std::any_of(own.begin(), own.end(),
            [name](const std::string& set) { return set.starts_with(name); });
    };
    // HOME follows the working folder only when a folder is given and the test sets no HOME of its
    // own.
    if (!sets("HOME=") && !start.folder.empty())
        own.push_back("HOME=" + std::filesystem::absolute(start.folder).string());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // An inherited variable that the test sets itself is dropped, so it appears once, with the
        // test's value.
        bool dropped = sets(variable);
        for (const char* prefix : kDroppedVariables)
            dropped = dropped || variable.starts_with(prefix);
        if (!dropped)
            environment.emplace_back(variable);
    }
    environment.insert(environment.end(), own.begin(), own.end());
    return environment;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const ProcessStart& start)
{
    const int input = inputFile(start.input);
    // With an outputFile such as /dev/full, nothing is read back as output.
    m_collectOutput = start.outputFile.empty();
    m_output = start.outputFile.empty() ? unnamedFile()
                                        : ::open(start.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_output < 0)
        fail(start.outputFile);
    m_errors = unnamedFile();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 in the child clears close-on-exec on 0, 1 and 2, so of these O_CLOEXEC descriptors only
    // the three copies survive the exec.
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, m_output, 1);
    posix_spawn_file_actions_adddup2(&actions, m_errors, 2);
    if (!start.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());

    std::vector<std::string> arguments {program};
    arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
    std::vector<std::string> environment = childEnvironment(start);
    // The pointer vectors are temporaries that live until the end of the full expression, which
    // covers the spawn; arguments and environment own the texts they point into.
    const int error = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr,
        pointers(arguments).data(), pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (error != 0) {
        errno = error;
        fail("starting " + program);
    }
}

ChildProcess::~ChildProcess()
{
    // A child never waited for is killed and reaped, so no zombie is left behind.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_output, m_errors}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool ChildProcess::waitForFile(const std::string& path, std::chrono::seconds timeout)
{
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        struct stat status { };
        if (::stat(path.c_str(), &status) == 0 && status.st_size > 0)
            return true;
        int ended = 0;
        // Polls the child without blocking; once it has ended, the file will not appear, so the
        // wait stops.
        if (!m_status && ::waitpid(m_pid, &ended, WNOHANG) == m_pid)
            m_status = ended;
        if (m_status || std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ProcessRun ChildProcess::wait()
{
    while (!m_status) {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_status = status;
        else if (errno != EINTR)
            fail("waitpid");
    }
    // Marks the child as reaped.
    m_pid = -1;
    ProcessRun run;
    // A death by signal maps to 128 plus its number, as a shell reports it: SIGKILL, signal 9,
    // gives 137.
    run.exitStatus = WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
    if (m_collectOutput)
        run.output = contentOf(m_output);
    run.errors = contentOf(m_errors);
    return run;
}

ProcessRun ChildProcess::kill()
{
    // No signal goes to a child already reaped, whose pid may by now belong to another process.
    if (!m_status)
        ::kill(m_pid, SIGKILL);
    return wait();
}

ProcessRun runToEnd(const std::string& program, const ProcessStart& start)
{
    // The temporary ChildProcess is destroyed after wait returns, closing its files.
    return ChildProcess(program, start).wait();
}

} // namespace glossmill::testing
