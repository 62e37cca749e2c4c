#include "tests/support/sim_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace test {

namespace {

// The build puts every program into one directory.
std::string SimExecutable()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "auction-sim").string();
}

}  // namespace

SimProcess::SimProcess(std::vector<std::string> args) : SimProcess(SimExecutable(), std::move(args)) {}

SimProcess::SimProcess(std::string executable, std::vector<std::string> args)
{
    args.insert(args.begin(), std::move(executable));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The simulator ends with whoever started it, also when that one crashes or is killed.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(126);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[256] = {};
    if (pid_ > 0 && fgets(line, sizeof line, output_)) firstLine_ = line;
    const std::string prefix = "listening on http://127.0.0.1:";
    if (firstLine_.rfind(prefix, 0) == 0) port_ = std::stoi(firstLine_.substr(prefix.size()));
}

SimProcess::~SimProcess()
{
    if (!stopped_) Stop(SIGTERM);
    if (output_) std::fclose(output_);
}

int SimProcess::Stop(int signal)
{
    // Without a child, kill would signal every process of the user.
    if (pid_ <= 0 || stopped_) return -1;
    stopped_ = true;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SimProcess::ControlAnswer SimProcess::Control(const std::string& action) const
{
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);
    const httplib::Result result = client.Post(("/control/" + action).c_str());
    if (!result) return {};
    return {result->status, result->body};
}

}  // namespace test
