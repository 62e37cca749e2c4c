// The system's trust in a certificate authority, for as long as the object lives: on Linux through
// the file that OpenSSL's SSL_CERT_FILE names, on Windows in the current user's root certificate
// store (which Windows itself adds to only after asking the user; Wine, where the tests run, does
// not ask). TlsRelay's own.
#pragma once

#include <filesystem>
#include <memory>

namespace test {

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
