// auction-sim: the auction web service and the auction site on 127.0.0.1, for the demo and the tests.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>
#include <vector>

#include "sim/catalogue.h"
#include "sim/catalogue_places.h"
#include "sim/guarded_server.h"
#include "sim/options.h"
#include "sim/server.h"

namespace {

constexpr char kHost[] = "127.0.0.1";

// The folder the program lies in: the kernel names the program's own file, every link resolved.
std::filesystem::path ProgramDirectory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

// Reads standard input away until its end or a failure, then stops the simulator as SIGTERM does.
// The input may be a non-blocking socket (a Windows caller's, under Wine): it is waited on, not read
// blindly.
void StopAtEndOfInput()
{
    char buffer[256];
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0 && errno == EINTR) continue;
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))) continue;
        break;
    }
    kill(getpid(), SIGTERM);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = sim::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "auction-sim: " << error << "\n(see auction-sim --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << sim::HelpText();
        return 0;
    }
    // On the whole minute, as the catalogue's end times are.
    const sim::JstSeconds start = options->start.value_or(sim::JstNow() / 60 * 60);
    const auto catalogue = sim::FindCatalogue(
        options->catalogue.empty() ? sim::CataloguePlaces(ProgramDirectory()) : std::vector{options->catalogue}, error);
    if (!catalogue) {
        std::cerr << "auction-sim: " << error << "\n";
        return 2;
    }
    auto listings = sim::LoadCatalogue(*catalogue, start, error);
    if (!listings) {
        std::cerr << "auction-sim: " << error << "\n";
        return 1;
    }

    // The signals are taken by a thread of their own, which may stop the server safely; every other
    // thread, the server's included, inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-reply must not end the process

    sim::GuardedServer server;
    std::error_code bindError;
    const int port = server.Bind(kHost, options->port, bindError);
    if (port <= 0) {
        // A port in use is the caller's to resolve (another simulator, another program), as a bad option is.
        const bool inUse = bindError == std::errc::address_in_use;
        std::cerr << "auction-sim: cannot listen on " << kHost << ":" << options->port << ": "
                  << (inUse ? "the port is in use" : bindError.message()) << "\n";
        return inUse ? 2 : 1;
    }
    const std::string baseUrl = std::string("http://") + kHost + ":" + std::to_string(port);
    sim::Simulator simulator(std::move(*listings), *options, start, baseUrl);
    simulator.Install(server);

    std::atomic<bool> listenEnded{false};
    std::thread signalWatch([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        simulator.Stop();
        // A signal that comes before the server runs must still stop it once it does.
        while (!listenEnded && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!listenEnded) server.stop();
    });
    if (options->untilStdinEnds) std::thread(StopAtEndOfInput).detach();  // ends with the process
    std::cout << "listening on " << baseUrl << std::endl;
    const bool listened = server.Serve();
    listenEnded = true;
    if (!listened) kill(getpid(), SIGTERM);  // lets the signal thread finish
    signalWatch.join();
    return listened ? 0 : 1;
}
