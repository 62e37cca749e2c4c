#include "tests/support/input_method_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLibraryInfo>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/command.h"
#include "tests/support/temp_working_dir.h"

namespace test {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each daemon has this long to come up; a loaded CI machine starts mozc's dictionary slowly.
constexpr auto kStartLimit = 20s;

constexpr char kMozcComponent[] = "/usr/share/ibus/component/mozc.xml";

// Mozc's engine settings as Debian ships them, but switched on as the engine starts: hiragana input
// from the first key, with no key to turn it on first.
constexpr char kMozcConfig[] = R"(engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
)";

bool OnPath(const std::string& program) { return RunCommand("command -v " + program).status == 0; }

std::string Plugin(const char* file)
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/" + file;
}

// One line from the pipe, without its end; empty when none came before the deadline.
std::string ReadLine(int fd, Clock::time_point deadline)
{
    std::string line;
    char c = 0;
    while (Clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return {};
}

// Polls until the condition holds or the deadline passes.
bool PollUntil(const std::function<bool()>& condition, Clock::time_point deadline)
{
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Mozc and ibus refuse root; the rest of the process runs as nobody.
std::string LeaveRoot()
{
    if (geteuid() != 0) return {};
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return "running as root and there is no user nobody to run mozc as";
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        return "cannot leave root for nobody";
    return {};
}

}  // namespace

std::string InputMethodSession::Missing()
{
    std::string missing;
    const auto lacks = [&missing](bool present, const std::string& name) {
        if (!present) missing += (missing.empty() ? "" : ", ") + name;
    };
    for (const char* program : {"Xvfb", "dbus-daemon", "ibus-daemon", "ibus", "xdotool"})
        lacks(OnPath(program), program);
    lacks(fs::exists(kMozcComponent), "ibus-mozc");
    lacks(fs::exists(Plugin("platforms/libqxcb.so")), "Qt's xcb platform plugin");
    lacks(fs::exists(Plugin("platforminputcontexts/libibusplatforminputcontextplugin.so")), "Qt's ibus plugin");
    if (geteuid() == 0) lacks(getpwnam("nobody") != nullptr, "a user nobody to run mozc as");
    return missing;
}

InputMethodSession::InputMethodSession() = default;

InputMethodSession::~InputMethodSession()
{
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
        // A group id of 0 or below would reach far more than this session's processes.
        if (*group <= 0) continue;
        kill(-*group, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + 5s;
        while (waitpid(*group, &status, WNOHANG) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        kill(-*group, SIGKILL);  // whatever of the group is left, such as a hung engine
        waitpid(*group, &status, WNOHANG);
    }
}

pid_t InputMethodSession::Spawn(const std::vector<std::string>& args, int passedFd)
{
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string log = (home_->path() / "daemons.log").string();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that the processes it starts end with it; and it ends with the test,
        // however the test ends. Its output goes to a log, never to the test's pipes, which CTest
        // would otherwise wait on for as long as any of them lives.
        setpgid(0, 0);
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(126);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
            dup2(out, STDERR_FILENO) < 0)
            _exit(126);
        if (passedFd >= 0) fcntl(passedFd, F_SETFD, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0) {
        setpgid(pid, pid);
        groups_.push_back(pid);
    }
    return pid;
}

std::string InputMethodSession::StartDisplay()
{
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) return "pipe";
    // The server picks a free display and writes its number to the pipe once it accepts clients.
    Spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
          number[1]);
    close(number[1]);
    const std::string display = ReadLine(number[0], Clock::now() + kStartLimit);
    close(number[0]);
    if (display.empty()) return "Xvfb did not report a display";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return {};
}

std::string InputMethodSession::StartBus()
{
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0) return "pipe";
    Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=" + std::to_string(address[1])},
          address[1]);
    close(address[1]);
    const std::string bus = ReadLine(address[0], Clock::now() + kStartLimit);
    close(address[0]);
    if (bus.empty()) return "dbus-daemon did not report its address";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    return {};
}

std::string InputMethodSession::StartInputMethod()
{
    const fs::path mozcConfig = fs::path(std::getenv("XDG_CONFIG_HOME")) / "mozc";
    fs::create_directories(mozcConfig);
    std::ofstream(mozcConfig / "ibus_config.textproto") << kMozcConfig;

    // No panel, emoji picker or settings service: nothing but the daemon and its engines.
    Spawn({"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable", "--cache=refresh"});
    const auto deadline = Clock::now() + kStartLimit;
    // The daemon writes its address where Qt's plugin and the ibus tool look for it.
    const fs::path addresses = fs::path(std::getenv("XDG_CONFIG_HOME")) / "ibus" / "bus";
    if (!PollUntil([&] { return fs::exists(addresses) && !fs::is_empty(addresses); }, deadline))
        return "ibus-daemon did not write its address";
    if (!PollUntil(
            [] {
                RunCommand("ibus engine mozc-jp");
                return RunCommand("ibus engine").output == "mozc-jp\n";
            },
            deadline))
        return "ibus did not take mozc-jp as its engine";
    return {};
}

std::string InputMethodSession::Start()
{
    if (std::string failure = LeaveRoot(); !failure.empty()) return failure;
    try {
        home_ = std::make_unique<TempDir>();
    } catch (const std::exception& error) {
        return error.what();
    }
    const fs::path home = home_->path();
    const fs::path runtime = home / "run";
    for (const char* dir : {".config", ".cache", ".local/share", "run"}) fs::create_directories(home / dir);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Nothing of the user's desktop: its input method, its display's credentials, another platform.
    for (const char* name : {"IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "XAUTHORITY", "WAYLAND_DISPLAY", "XMODIFIERS",
                             "GTK_IM_MODULE", "QT_IM_MODULES", "SESSION_MANAGER", "LC_ALL"})
        unsetenv(name);
    setenv("LANG", "ja_JP.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_IM_MODULE", "ibus", 1);

    for (std::string (InputMethodSession::*step)() :
         {&InputMethodSession::StartDisplay, &InputMethodSession::StartBus, &InputMethodSession::StartInputMethod}) {
        if (std::string failure = (this->*step)(); !failure.empty()) {
            std::ifstream log(home / "daemons.log");
            return failure + "\n" + std::string(std::istreambuf_iterator<char>(log), {});
        }
    }
    return {};
}

bool InputMethodSession::Type(const std::string& letters) const
{
    return RunCommand("xdotool type --delay 30 '" + letters + "'").status == 0;
}

bool InputMethodSession::Press(const std::string& key) const { return RunCommand("xdotool key " + key).status == 0; }

}  // namespace test
