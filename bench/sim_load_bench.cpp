// auction-sim under hostile clients on 127.0.0.1. First 50 clients search alone (the baseline), then
// the same searches beside 200 idle connections and 50 clients that send one header line a second and
// never end their request (each opened again when the server closes it); every reply must come, with
// p99 under 100 ms. Then the simulator's resident memory while clients send huge bodies, request lines
// and header lines. Every phase is bounded in requests and in time, and every connection goes to the
// simulator this program starts.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"
#include "tests/support/sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSearchers = 50;
constexpr int kSearchesEach = 100;
constexpr auto kSearchPause = 50ms;  // between one reply and the next search: some 6 s a phase
constexpr int kIdle = 200;
constexpr int kSlowHeaders = 50;
constexpr auto kSearchPhaseLimit = 30s;
constexpr auto kSearchTimeout = 5s;
constexpr auto kSlowHeaderPace = 1s;
constexpr auto kFloodLimit = 20s;

// Searches as the program sends them, over a few keywords and pages of the bundled catalogue.
std::string SearchTarget(int n)
{
    static const char* const keywords[] = {"%E8%85%95%E6%99%82%E8%A8%88", "SEIKO", "%E3%81%BE%E3%81%A8%E3%82%81", ""};
    return "/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=0123456789abcdef0123456789abcdef"
           "&operation=AuctionItemSearch&keyword=" +
           std::string(keywords[n % 4]) + "&page=" + std::to_string(1 + n % 3);
}

int Connect(int port) { return test::ConnectLoopback(port, 2s); }

struct Latencies {
    std::vector<double> ms;  // of the replies that came
    int failed = 0;
};

void PrintLatencies(const char* what, Latencies result)
{
    std::sort(result.ms.begin(), result.ms.end());
    const auto at = [&](double q) {
        return result.ms.empty() ? 0.0 : result.ms[std::min(result.ms.size() - 1, std::size_t(q * result.ms.size()))];
    };
    std::printf("%-44s %5zu replies, %4d failed, p50 %7.2f ms, p99 %7.2f ms, max %7.2f ms\n", what, result.ms.size(),
                result.failed, at(0.5), at(0.99), result.ms.empty() ? 0.0 : result.ms.back());
}

// Each searcher keeps its connection as long as the server does; a search without a reply within the
// time-out, or not asked before the phase ends, has failed.
Latencies RunSearchers(int port)
{
    Latencies all;
    std::mutex mutex;
    const auto deadline = Clock::now() + kSearchPhaseLimit;
    std::vector<std::thread> searchers;
    for (int s = 0; s < kSearchers; ++s) {
        searchers.emplace_back([&, s] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_url_encode(false);
            client.set_connection_timeout(kSearchTimeout);
            client.set_read_timeout(kSearchTimeout);
            Latencies mine;
            for (int n = 0; n < kSearchesEach; ++n) {
                if (Clock::now() >= deadline) {
                    mine.failed += kSearchesEach - n;
                    break;
                }
                const auto started = Clock::now();
                const httplib::Result result = client.Get(SearchTarget(s + n));
                const std::chrono::duration<double, std::milli> took = Clock::now() - started;
                if (result && result->status == 200 && result->body.find("<Status>") != std::string::npos)
                    mine.ms.push_back(took.count());
                else
                    ++mine.failed;
                std::this_thread::sleep_for(kSearchPause);
            }
            std::lock_guard lock(mutex);
            all.ms.insert(all.ms.end(), mine.ms.begin(), mine.ms.end());
            all.failed += mine.failed;
        });
    }
    for (std::thread& searcher : searchers) searcher.join();
    return all;
}

// Idle connections that send nothing, and slow ones that start a request and add a header line a
// second; one that the server closes is opened again, so that the count holds.
class Siege {
public:
    explicit Siege(int port) : port_(port), thread_([this] { Run(); }) {}
    ~Siege()
    {
        stop_ = true;
        thread_.join();
    }
    int Reopened() const { return reopened_; }

private:
    struct Client {
        int fd = -1;
        bool slow = false;
        Clock::time_point nextLine;
        int lines = 0;
    };

    void Open(Client& client)
    {
        if (client.fd >= 0) close(client.fd);
        client.fd = Connect(port_);
        client.lines = 0;
        client.nextLine = Clock::now();
    }

    void Run()
    {
        std::vector<Client> clients(kIdle + kSlowHeaders);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i].slow = i >= kIdle;
            Open(clients[i]);
        }
        std::vector<pollfd> fds(clients.size());
        while (!stop_) {
            for (std::size_t i = 0; i < clients.size(); ++i) fds[i] = {clients[i].fd, POLLIN, 0};
            poll(fds.data(), fds.size(), 50);
            for (std::size_t i = 0; i < clients.size(); ++i) {
                Client& client = clients[i];
                char sink[4096];
                bool lost = client.fd < 0;
                if (!lost && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    lost = recv(client.fd, sink, sizeof sink, MSG_DONTWAIT) <= 0;
                if (!lost && client.slow && Clock::now() >= client.nextLine) {
                    const std::string line = client.lines == 0 ? "GET " + SearchTarget(0) + " HTTP/1.1\r\n"
                                                               : "X-Line-" + std::to_string(client.lines) + ": a\r\n";
                    lost = send(client.fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0;
                    ++client.lines;
                    client.nextLine += kSlowHeaderPace;
                }
                if (lost) {
                    Open(client);
                    ++reopened_;
                }
            }
        }
        for (Client& client : clients)
            if (client.fd >= 0) close(client.fd);
    }

    const int port_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
    std::thread thread_;
};

long ResidentKb(pid_t pid, const char* field = "VmRSS:")
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Sends `head`, then `bodyBytes` of filler, as fast as the server takes them, until the server stops
// reading or the flood's time is up; then reads what the server answers.
void Flood(int port, const std::string& head, std::size_t bodyBytes, Clock::time_point deadline)
{
    const int fd = Connect(port);
    if (fd < 0) return;
    const std::string filler(64 * 1024, 'a');
    bool open = send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (std::size_t sent = 0; open && sent < bodyBytes && Clock::now() < deadline;) {
        const ssize_t n = send(fd, filler.data(), std::min(filler.size(), bodyBytes - sent), MSG_NOSIGNAL);
        open = n > 0;
        sent += open ? static_cast<std::size_t>(n) : 0;
    }
    char answer[4096];
    while (Clock::now() < deadline && recv(fd, answer, sizeof answer, 0) > 0) {}
    close(fd);
}

struct FloodCase {
    const char* what;
    int clients;
    std::string head;
    std::size_t bodyBytes;
};

void MeasureFlood(const test::SimProcess& sim, const FloodCase& flood)
{
    const long before = ResidentKb(sim.pid());
    std::atomic<bool> done{false};
    long peak = before;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak, ResidentKb(sim.pid()));
            std::this_thread::sleep_for(5ms);
        }
    });
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < flood.clients; ++c)
        clients.emplace_back([&] { Flood(sim.port(), flood.head, flood.bodyBytes, started + kFloodLimit); });
    for (std::thread& client : clients) client.join();
    const std::chrono::duration<double> took = Clock::now() - started;
    std::this_thread::sleep_for(500ms);
    done = true;
    sampler.join();
    std::printf("%-44s resident %6.1f MB before, peak %7.1f MB, %6.1f MB after; %5.1f s\n", flood.what, before / 1024.0,
                peak / 1024.0, ResidentKb(sim.pid()) / 1024.0, took.count());
}

}  // namespace

int main()
{
    test::SimProcess sim({"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--no-bidders"});
    if (sim.port() == 0) {
        std::fprintf(stderr, "sim_load_bench: auction-sim did not start\n");
        return 1;
    }
    std::printf("auction-sim on port %d, %u cores\n", sim.port(), std::thread::hardware_concurrency());
    PrintLatencies("50 clients searching alone (baseline)", RunSearchers(sim.port()));
    {
        Siege siege(sim.port());
        std::this_thread::sleep_for(1s);  // every hostile connection is open and has been taken in
        PrintLatencies("... beside 200 idle and 50 slow-header conns", RunSearchers(sim.port()));
        std::printf("%-44s %d connections closed by the server and opened again\n", "", siege.Reopened());
    }
    std::this_thread::sleep_for(1s);

    constexpr std::size_t kMB = 1024 * 1024;
    const std::string post =
        "POST /control/status HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n";
    const FloodCase floods[] = {
        {"8 x 128 MB bodies (Content-Length)", 8, post + "Content-Length: " + std::to_string(128 * kMB) + "\r\n\r\n",
         128 * kMB},
        {"8 x 128 MB bodies (chunked, one chunk)", 8,
         post + "Transfer-Encoding: chunked\r\n\r\n" +
             [] {
                 char size[32];
                 std::snprintf(size, sizeof size, "%zx\r\n", 128 * kMB);
                 return std::string(size);
             }(),
         128 * kMB},
        {"4 x 64 MB header lines", 4, "GET /credit HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: ", 64 * kMB},
        {"4 x 64 MB request lines", 4, "GET /credit?", 64 * kMB},
    };
    std::printf("%-44s resident %6.1f MB\n", "idle", ResidentKb(sim.pid()) / 1024.0);
    for (const FloodCase& flood : floods) MeasureFlood(sim, flood);
    std::printf("%-44s %6.1f MB\n", "peak resident over the whole run", ResidentKb(sim.pid(), "VmHWM:") / 1024.0);
    return 0;
}
