#include "tests/support/sim_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace test {

struct SimProcess::Child {
    pid_t pid = -1;
    int input = -1;  // the write end of its standard input
    std::FILE* output = nullptr;
    bool stopped = false;
};

namespace {

// The build puts every program into one directory.
std::string SimExecutable()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "auction-sim").string();
}

}  // namespace

SimProcess::SimProcess(std::vector<std::string> args) : SimProcess(SimExecutable(), std::move(args)) {}

SimProcess::SimProcess(std::string executable, std::vector<std::string> args) : child_(std::make_unique<Child>())
{
    args.insert(args.begin(), std::move(executable));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Neither end reaches another child: each simulator sees only its own input end.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t parent = getpid();
    child_->pid = fork();
    if (child_->pid == 0) {
        // The simulator ends with whoever started it, also when that one crashes or is killed.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(126);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    child_->input = in[1];
    child_->output = fdopen(out[0], "r");
    char line[256] = {};
    if (child_->pid > 0 && fgets(line, sizeof line, child_->output)) ReadAddress(line);
}

SimProcess::~SimProcess()
{
    if (!child_->stopped) Stop(SIGTERM);
    CloseInput();
    if (child_->output) std::fclose(child_->output);
}

void SimProcess::CloseInput()
{
    if (child_->input >= 0) close(child_->input);
    child_->input = -1;
}

pid_t SimProcess::pid() const { return child_->pid; }

int SimProcess::Stop(int signal)
{
    // Without a child, kill would signal every process of the user.
    if (child_->pid <= 0 || child_->stopped) return -1;
    child_->stopped = true;
    if (signal != 0) kill(child_->pid, signal);
    int status = 0;
    waitpid(child_->pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
