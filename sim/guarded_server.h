// The simulator's HTTP server: cpp-httplib's routes and request parser, with every connection held by
// a ConnectionHub instead of by a thread of its own, so that no client can keep the others waiting and
// no request is read past its limits.
#pragma once

#include <string>
#include <system_error>

#include <httplib.h>

#include "sim/connection_hub.h"

namespace sim {

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ServerLimits limits = {});

    // Listens on host:port (0: a free port), an IPv4 address, as the only listener there: the port, or
    // -1 with `error` saying why (std::errc::address_in_use: another socket listens on it).
    int Bind(const std::string& host, int port, std::error_code& error);
    // Accepts connections until stop(); returns once no worker is left serving a request.
    bool Serve();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool Answer(Exchange& exchange);

    ConnectionHub hub_;
};

}  // namespace sim
