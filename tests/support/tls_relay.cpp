#include "tests/support/tls_relay.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include "tests/support/temp_working_dir.h"
#include "tests/support/trusted_authority.h"

namespace test {
namespace {

const char* KindName(ServerCertificate certificate)
{
    switch (certificate) {
    case ServerCertificate::Trusted: return "trusted";
    case ServerCertificate::WrongName: return "wrong-name";
    case ServerCertificate::Expired: return "expired";
    case ServerCertificate::SelfSigned: return "self-signed";
    case ServerCertificate::UntrustedAuthority: return "untrusted-authority";
    }
    return "";
}

// Wine's drive C: is no path a Linux program can take, while the build's folders lie on Z:.
std::filesystem::path FolderForTheRelay()
{
#ifdef _WIN32
    return std::filesystem::current_path();
#else
    return std::filesystem::temp_directory_path();
#endif
}

// The process's authority: its folder, and the trust in it from the first relay's start on.
struct ProcessAuthority {
    TempDir dir{FolderForTheRelay()};
    std::once_flag made;
    std::unique_ptr<TrustedAuthority> trust;  // gone before the folder
};

ProcessAuthority& Authority()
{
    static ProcessAuthority authority;
    return authority;
}

}  // namespace

TlsRelay::TlsRelay(std::uint16_t tlsBackend, ServerCertificate certificate, std::optional<std::uint16_t> plainBackend,
                   std::uint16_t port)
{
    ProcessAuthority& authority = Authority();
    std::vector<std::string> args = {
        "--to",        std::to_string(tlsBackend),    "--certificate", KindName(certificate),
        "--authority", authority.dir.path().string(), "--port",        std::to_string(port)};
    if (plainBackend) args.insert(args.end(), {"--plain-to", std::to_string(*plainBackend)});
    process_ = std::make_unique<SimProcess>(KOBANTO_TLS_RELAY, std::move(args));
    if (process_->port() == 0) return;
    std::call_once(authority.made, [&] {
        authority.trust = std::make_unique<TrustedAuthority>(authority.dir.path() / "authority.pem");
    });
}

std::string TlsRelay::Url(std::string_view object) const
{
    return "https://127.0.0.1:" + std::to_string(port()) + std::string(object);
}

}  // namespace test
