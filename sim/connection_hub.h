// Every client connection of the simulator, held by one thread between requests: it reads requests
// as their bytes come, sends replies as the client takes them and closes what stays silent, slow or
// deaf for too long. A worker thread is taken only by a request that has fully arrived, so idle and
// slow clients cost a descriptor and a few KB each, never a thread that others wait for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

#include "sim/request_framing.h"

namespace sim {

struct ServerLimits {
    RequestLimits request;
    std::chrono::milliseconds idleTimeout{5000};     // between requests, and before the first
    std::chrono::milliseconds requestTimeout{5000};  // from a request's first byte to its last
    std::chrono::milliseconds writeTimeout{5000};    // a reply that the client does not take
    int maxRequests = 100;                           // on one connection
    // Below the usual limit of 1024 open descriptors; a connection beyond it pushes out the one
    // nearest its time-out that no worker holds.
    std::size_t maxConnections = 1000;
    std::size_t workers = 32;
};

class Connection;

// One request that has fully arrived, and its reply, on a worker thread.
class Exchange {
public:
    Exchange(std::shared_ptr<Connection> connection, bool last);

    std::string_view Request() const;
    // The connection closes after this reply.
    bool Last() const { return last_; }
    // False once the client is gone or has stopped taking the reply; waits while much is unsent.
    bool Send(const char* data, std::size_t size);
    bool Open() const;
    const std::string& PeerAddress() const;
    int PeerPort() const;
    const std::string& LocalAddress() const;
    int LocalPort() const;
    int Socket() const;

private:
    std::shared_ptr<Connection> connection_;
    bool last_;
};

class ConnectionHub {
public:
    // Answers one request; true when the connection may carry another.
    using Serve = std::function<bool(Exchange&)>;

    ConnectionHub(ServerLimits limits, Serve serve);
    ~ConnectionHub();
    ConnectionHub(const ConnectionHub&) = delete;
    ConnectionHub& operator=(const ConnectionHub&) = delete;

    // Takes over an accepted socket.
    void Adopt(int fd);
    // Drops every connection; returns once no worker serves a request (their replies fail at once).
    void Stop();

    // From the workers: a reply has bytes to send, a request has been answered.
    void NoteOutput(const std::shared_ptr<Connection>& connection);
    void NoteAnswered(const std::shared_ptr<Connection>& connection, bool keep);

private:
    struct Note {
        std::shared_ptr<Connection> connection;
        enum { Output, Answered } kind;
        bool keep = false;
    };

    void Wake();
    void Run();
    // False once stopping.
    bool TakeNotes();
    void Welcome(int fd);
    // Closes the connection nearest its deadline that no worker holds; false when there is none.
    bool MakeRoom();
    void OnEvents(const std::shared_ptr<Connection>& connection, std::uint32_t events);
    void ReadRequest(const std::shared_ptr<Connection>& connection);
    // Hands a whole request to a worker or refuses it; true while more input is needed.
    bool LookAtInput(const std::shared_ptr<Connection>& connection);
    void Dispatch(const std::shared_ptr<Connection>& connection, std::size_t size);
    void Answered(const std::shared_ptr<Connection>& connection, bool keep);
    void Flush(const std::shared_ptr<Connection>& connection);
    // What comes next once nothing is left to send: the next request, or the close.
    void AfterOutput(const std::shared_ptr<Connection>& connection);
    void Drain(const std::shared_ptr<Connection>& connection);
    void Refuse(const std::shared_ptr<Connection>& connection, int status, const std::string& reason);
    void Lose(const std::shared_ptr<Connection>& connection);
    void Close(const std::shared_ptr<Connection>& connection);
    void Watch(Connection& connection, std::uint32_t events);
    void Sweep();

    const ServerLimits limits_;
    const Serve serve_;
    const int epoll_;
    const int wake_;
    httplib::ThreadPool workers_;
    std::map<int, std::shared_ptr<Connection>> connections_;  // the hub thread's own

    std::mutex notesMutex_;
    std::vector<Note> notes_;
    std::vector<int> arrivals_;
    bool stopping_ = false;

    std::thread thread_;
    bool stopped_ = false;
};

}  // namespace sim
