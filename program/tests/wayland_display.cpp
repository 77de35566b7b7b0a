/*
 * Runs a headless sway compositor in a temporary runtime folder of its own, as nobody when the
 * tests run as root. Starting waits until a Wayland socket appears there and swaymsg answers.
 * Tools are run as its clients through clientEnvironment, which points them at that socket, the
 * runtime folder and the IPC socket. A missing tool or a failed start is kept in m_failure rather
 * than thrown. Keys are typed again until a condition holds, the clipboard read tells empty apart
 * from failure, and copy keeps one wl-copy serving the text.
 */
#include "wayland_display.h"

#include "program/testing/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

extern char** environ;

namespace glossmill::testing {
namespace {

// sway refuses to run as root; there it runs as nobody.
constexpr uid_t kNobody = 65534;

// Each must be on PATH before sway starts; the first one missing names the failure.
const char* const kTools[] = {"sway", "swaymsg", "wtype", "wl-paste", "wl-copy"};

} // namespace

PrivateCompositor::PrivateCompositor()
{
    for (const char* tool : kTools) {
        if (findOnPath(tool).empty()) {
            m_failure = std::string("no ") + tool + " (the sway, wtype and wl-clipboard packages)";
            return;
        }
    }
    // start may already have set a more precise failure; this text only fills in when it did not.
    if (!start() && m_failure.empty())
        m_failure = "sway did not start";
}

PrivateCompositor::~PrivateCompositor()
{
    // m_sway is -1 when sway already ended during start, and then nothing is sent.
    if (m_sway > 0) {
        ::kill(m_sway, SIGTERM);
        ::waitpid(m_sway, nullptr, 0);
    }
}

bool PrivateCompositor::start()
{
    const std::string folder = m_runtime.path();
    const uid_t user = ::getuid() == 0 ? kNobody : ::getuid();
    const gid_t group = ::getuid() == 0 ? kNobody : ::getgid();
    // Only the compositor's user may own the runtime folder it listens in.
    if (::chown(folder.c_str(), user, group) != 0) {
        m_failure = "cannot hand " + folder + " to the compositor's user";
        return false;
    }
    const std::string config = folder + "/config";
    // Nothing but a Wayland compositor: no X server beside it, no bar.
    writeBytes(config, "xwayland disable\n");

    // Not the test's environment: the headless backend, no input devices and the software renderer
    // need no real display, input devices or GPU.
    std::vector<std::string> environment {"PATH=/usr/local/bin:/usr/bin:/bin",
        "XDG_RUNTIME_DIR=" + folder, "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
        "WLR_RENDERER=pixman"};
    std::vector<std::string> arguments {findOnPath("sway"), "--config", config};
    std::vector<char*> envp = execPointers(environment);
    std::vector<char*> argv = execPointers(arguments);
    // O_CLOEXEC only closes this descriptor at execve; the copies made by dup2 stay open as stdout
    // and stderr.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_sway = ::fork();
    if (m_sway == 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        // Groups, then gid, then uid: once the uid is dropped the other two could no longer be
        // changed. 126 tells this failure apart from a failed execve.
        if (::getuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(quiet);
    if (m_sway < 0)
        return false;

    // Expected at this path, named from the compositor's user and pid.
    m_ipcSocket
        = folder + "/sway-ipc." + std::to_string(user) + "." + std::to_string(m_sway) + ".sock";
    // Also ends at once when sway has exited; m_sway is then -1 and start returns false below.
    const bool ready = waitUntil([&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && entry.is_socket())
                m_socketName = name;
        }
        int status = 0;
        if (::waitpid(m_sway, &status, WNOHANG) == m_sway) {
            m_sway = -1;
            return true;
        }
        // Ready only when a socket was seen and swaymsg gets an answer through it.
        return !m_socketName.empty() && run("swaymsg", {"-t", "get_version"}).exitStatus == 0;
    });
    if (!ready || m_sway <= 0)
        return false;
    // This wtype run is kept in m_keyboard for as long as the compositor is.
    m_keyboard.emplace(findOnPath("wtype"),
        Launch {.arguments = {"-s", "86400000"}, .environment = clientEnvironment()});
    return true;
}

std::vector<std::string> PrivateCompositor::clientEnvironment() const
{
    return {"WAYLAND_DISPLAY=" + m_socketName, "XDG_RUNTIME_DIR=" + m_runtime.path(),
        "SWAYSOCK=" + m_ipcSocket};
}

RunResult PrivateCompositor::run(const std::string& tool, const std::vector<std::string>& arguments)
{
    return runToEnd(findOnPath(tool), {.arguments = arguments, .environment = clientEnvironment()});
}

bool PrivateCompositor::focusWindowOf(pid_t pid)
{
    const std::string criteria = "[pid=" + std::to_string(pid) + "]";
    // Repeated until a window with that pid exists and takes focus; pid 1234 gives "[pid=1234]".
    return waitUntil([&] { return run("swaymsg", {criteria, "focus"}).exitStatus == 0; });
}

bool PrivateCompositor::typeUntil(
    const std::vector<std::string>& keys, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Each round types the keys again and gives done a second, so the keys may arrive more than
    // once; after kPatience, done decides the result.
    while (std::chrono::steady_clock::now() < deadline) {
        const RunResult typed = run("wtype", keys);
        EXPECT_EQ(typed.exitStatus, 0) << "wtype: " << typed.errors;
        if (waitUntil(done, std::chrono::seconds(1)))
            return true;
    }
    return done();
}

std::optional<std::string> PrivateCompositor::clipboard()
{
    // --no-newline so that the output equals the copied text.
    const RunResult pasted = run("wl-paste", {"--no-newline"});
    if (pasted.exitStatus == 0)
        return pasted.output;
    // wl-paste says so when the clipboard is empty; anything else is a
    // failure to read it.
    const bool empty = pasted.errors == "No selection\n" || pasted.errors == "Nothing is copied\n";
    EXPECT_TRUE(empty) << "wl-paste: " << pasted.errors;
    if (!empty)
        return "(wl-paste failed)";
    return std::nullopt;
}

void PrivateCompositor::copy(const std::string& text)
{
    // Ending the previous wl-copy first keeps a single one serving; "--" keeps a text that starts
    // with '-' from being read as an option.
    m_copier.reset();
    m_copier.emplace(findOnPath("wl-copy"),
        Launch {.arguments = {"--foreground", "--", text}, .environment = clientEnvironment()});
}

} // namespace glossmill::testing
