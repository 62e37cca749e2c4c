// auction-sim as a child process, for the tests and benchmarks that meet it over HTTP: started from
// beside the running program with the given options, its first line (the address it listens on)
// read, steered through its control interface, stopped with a signal. It also ends when the process
// that started it ends, however it ends.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test {

class SimProcess {
public:
    struct ControlAnswer {
        int status = 0;  // 0: no answer came
        std::string text;
    };

    explicit SimProcess(std::vector<std::string> args);
    // The given executable instead of the one beside the running program.
    SimProcess(std::string executable, std::vector<std::string> args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Sends the signal and returns the exit status, or -1 when the process did not exit normally.
    int Stop(int signal);

    pid_t pid() const { return pid_; }
    int port() const { return port_; }  // 0 when it printed no address
    const std::string& firstLine() const { return firstLine_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // `action` as "bid?item=CODE&nickname=NAME&price=YEN": a POST with the parameters in the query.
    ControlAnswer Control(const std::string& action) const;

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
    std::string firstLine_;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace test
