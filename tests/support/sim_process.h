// auction-sim as a child process, for the tests and benchmarks that meet it over HTTP: started with
// the given options, its first line (the address it listens on) read, steered through its control
// interface, stopped at the end. It also ends when the process that started it ends, however it ends.
// On Linux it is the program beside the running one, stopped with a signal. The Windows build starts
// the Linux build's auction-sim (a Linux program: Wine runs it natively) and, since Wine can signal
// no Linux process, stops it through its standard input (--until-stdin-ends).
#pragma once

#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace test {

class SimProcess {
public:
    struct ControlAnswer {
        int status = 0;  // 0: no answer came
        std::string text;
    };

    explicit SimProcess(std::vector<std::string> args);
    // The given executable instead of the default one.
    SimProcess(std::string executable, std::vector<std::string> args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Its standard input reaches its end: started with --until-stdin-ends, it then shuts down.
    void CloseInput();
#ifndef _WIN32
    // Sends the signal (0: none, for a process that ends by itself) and returns the exit status, or -1
    // when the process did not exit normally.
    int Stop(int signal);
    pid_t pid() const;
#endif

    int port() const { return port_; }  // 0 when it printed no address
    const std::string& firstLine() const { return firstLine_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // `action` as "bid?item=CODE&nickname=NAME&price=YEN": a POST with the parameters in the query.
    ControlAnswer Control(const std::string& action) const { return Control(port_, action); }
    // The same to a simulator that another process started, listening on the port.
    static ControlAnswer Control(int port, const std::string& action);

private:
    void ReadAddress(std::string firstLine);

    struct Child;  // the process and its ends of the pipes, as the platform has them
    std::unique_ptr<Child> child_;
    std::string firstLine_;
    int port_ = 0;
};

}  // namespace test
