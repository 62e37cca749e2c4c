// An https server for the tests: tls_relay (a Linux program, tests/support/tls_relay_main.cpp) as a
// child process in front of a plain server of the test's on 127.0.0.1. The Windows build starts the
// Linux build's program, which Wine runs natively. All the relays of a test process present
// certificates of one certificate authority, made by the first of them, which the system trusts
// from then until the process ends (trusted_authority.h): no TLS connection of the process is made
// before that trust, so that no cache of the system's can have missed it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/sim_process.h"

namespace test {

// The server certificate the relay presents: signed by the trusted authority for 127.0.0.1 and
// localhost, or one that a client must refuse.
enum class ServerCertificate { Trusted, WrongName, Expired, SelfSigned, UntrustedAuthority };

class TlsRelay {
public:
    // What comes through the TLS handshake goes to tlsBackend; what comes as plain text on the same
    // port goes to plainBackend where one is given, and is dropped otherwise. Port 0: any free one;
    // another, such as the port of a relay that has ended, is taken again.
    TlsRelay(std::uint16_t tlsBackend, ServerCertificate certificate,
             std::optional<std::uint16_t> plainBackend = std::nullopt, std::uint16_t port = 0);

    std::uint16_t port() const { return static_cast<std::uint16_t>(process_->port()); }  // 0: it did not start
    const std::string& firstLine() const { return process_->firstLine(); }
    // "https://127.0.0.1:<port>" followed by object.
    std::string Url(std::string_view object) const;

private:
    std::unique_ptr<SimProcess> process_;
};

}  // namespace test
