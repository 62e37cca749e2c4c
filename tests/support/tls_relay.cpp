#include "tests/support/tls_relay.h"

#include <vector>

namespace test {
namespace {

const char* KindName(ServerCertificate certificate)
{
    switch (certificate) {
    case ServerCertificate::Trusted: return "trusted";
    case ServerCertificate::WrongName: return "wrong-name";
    case ServerCertificate::Expired: return "expired";
    case ServerCertificate::SelfSigned: return "self-signed";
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

}  // namespace

TlsRelay::TlsRelay(std::uint16_t tlsBackend, ServerCertificate certificate, std::optional<std::uint16_t> plainBackend)
    : dir_(FolderForTheRelay()), authorityFile_(dir_.path() / "authority.pem")
{
    std::vector<std::string> args = {"--to",      std::to_string(tlsBackend), "--certificate", KindName(certificate),
                                     "--ca-file", authorityFile_.string()};
    if (plainBackend) args.insert(args.end(), {"--plain-to", std::to_string(*plainBackend)});
    process_ = std::make_unique<SimProcess>(KOBANTO_TLS_RELAY, std::move(args));
}

std::string TlsRelay::Url(std::string_view object) const
{
    return "https://127.0.0.1:" + std::to_string(port()) + std::string(object);
}

}  // namespace test
