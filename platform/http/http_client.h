// The HTTP client the fetches are written against: a session, a connection to one host and port,
// and a GET request whose body is read one line at a time into the caller's buffer. A connection
// speaks plain HTTP, or TLS for an https target, and is closed with its request. Over TLS the
// server's certificate is verified against the system's certificate store, its name included; a
// certificate that fails is a failure of the request like a refused connection, never a reason to
// try plain HTTP. Redirects (301, 302, 303, 307, 308) are followed to http or https, at most 10
// hops, with the same headers and still a GET, within the request's limits: the status and body
// are the final response's; one hop more, another scheme, or a hop from https back to http, is a
// failure.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/http/internet_error.h"
#include "platform/http/url.h"

namespace http {

// Starts the internet library for the process, once, before any session; false when it cannot.
bool StartUp();

// The layer's own time-outs: each wait of a request ends by one of them, whatever the server does.
struct Limits {
    std::chrono::milliseconds connect{30'000};
    // From the connection to the end of the status line and headers.
    std::chrono::milliseconds headers{30'000};
    // The whole request, from Send to the end of its body: ample for a page that keeps arriving for
    // 20 seconds, yet no trickle holds a fetch for ever.
    std::chrono::milliseconds transfer{120'000};
    // A transfer that moves less than one byte a second for this long fails.
    std::chrono::seconds lowSpeedTime{60};
};

struct SessionOptions {
    Limits limits;
    // A body that grows past this fails instead of exhausting memory.
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    // Requested by its owner: the request under way fails at once, even in the middle of a read.
    std::stop_token stop;
};

// Proxies come from the usual environment variables (http_proxy, https_proxy, no_proxy). On Linux
// the certificate store is libcurl's (the system's CA bundle), or the file or directory that
// OpenSSL's SSL_CERT_FILE or SSL_CERT_DIR names.
class Session {
public:
    // The agent name is the User-Agent of every request that does not carry one of its own.
    explicit Session(std::string agent, SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    friend class Request;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Connection {
public:
    // Raises InternetError for a target that SplitUrl could not make.
    Connection(Session& session, const Target& target);

private:
    friend class Request;
    Session& session_;
    std::string host_;
    int port_;
    bool secure_;
};

// A GET request for one object on a connection; closed when destroyed.
class Request {
public:
    // Raises InternetError when the layer cannot take the object (too long, say).
    Request(Connection& connection, std::string_view object);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Adds each "Name: value\r\n" line of the block whose name the request does not carry yet;
    // false when a line has no name.
    bool AddHeadersIfNew(std::string_view block);

    // Sends the request and waits for the final response's status and headers; an interim (1xx)
    // response before it is passed over.
    void Send();

    // The response's status code; 0 before Send.
    int StatusCode() const;

    // Reads the body's next characters, up to and including the next LF, at most maxCount - 1 of
    // them (maxCount of 2 or more), into buffer, followed by a NUL; returns their count, 0 once
    // the body is exhausted. Once interrupt is requested (from any thread) the read returns at
    // once with what has arrived, possibly nothing, as if the body had paused there.
    // Raises InternetError when the transfer has failed and nothing read is left to deliver.
    std::size_t ReadLine(char* buffer, std::size_t maxCount, const std::stop_token& interrupt = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
