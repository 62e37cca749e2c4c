// An https server for the tests: tls_relay (a Linux program, tests/support/tls_relay_main.cpp) as a
// child process in front of a plain server of the test's on 127.0.0.1, with a certificate authority
// made for the run, and the system's trust in that authority for as long as a test asks. The
// Windows build starts the Linux build's program, which Wine runs natively.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"

namespace test {

// The server certificate the relay presents: signed by its authority for 127.0.0.1 and localhost,
// or one that a client must refuse.
enum class ServerCertificate { Trusted, WrongName, Expired, SelfSigned };

class TlsRelay {
public:
    // What comes through the TLS handshake goes to tlsBackend; what comes as plain text on the same
    // port goes to plainBackend where one is given, and is dropped otherwise.
    TlsRelay(std::uint16_t tlsBackend, ServerCertificate certificate,
             std::optional<std::uint16_t> plainBackend = std::nullopt);

    int port() const { return process_->port(); }  // 0 when it did not start
    const std::string& firstLine() const { return process_->firstLine(); }
    // "https://127.0.0.1:<port>" followed by object.
    std::string Url(std::string_view object) const;
    // The authority's certificate (PEM) that the trusted server certificate chains to.
    const std::filesystem::path& authorityFile() const { return authorityFile_; }

private:
    TempDir dir_;
    std::filesystem::path authorityFile_;
    std::unique_ptr<SimProcess> process_;
};

// The system trusts the authority in the PEM file while this lives: on Linux through the file that
// OpenSSL's SSL_CERT_FILE names, on Windows in the current user's root certificate store.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const std::filesystem::path& pemFile);
    ~TrustedAuthority();
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace test
