// tls_relay: an https front for the tests' plain servers, on 127.0.0.1. It presents a server
// certificate of the kind asked for: one that the test's certificate authority signed for 127.0.0.1
// and localhost, or one that a client must refuse (another name, expired, self-signed, or signed by
// an authority that nobody trusts). The authority lives in a folder the test names: the first relay
// of a test makes it there, and the later ones take it, so that the system trusts one authority for
// the whole test. Each TLS connection that comes through the handshake is relayed to the TLS
// backend, byte for byte both ways. A connection that speaks plain text on its port instead goes to
// the plain backend where one is named, and is closed otherwise: so a client that fell back from TLS
// would be seen.
//
//   tls_relay --to PORT --certificate trusted|wrong-name|expired|self-signed|untrusted-authority
//             --authority DIR [--plain-to PORT] [--port PORT] [--until-stdin-ends]
//
// Its first line is "listening on https://127.0.0.1:PORT". It ends on SIGTERM, or, with
// --until-stdin-ends (for a parent that cannot signal it), once its standard input ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr long kDay = 24 * 60 * 60;

struct Options {
    int tlsBackend = 0;
    std::optional<int> plainBackend;
    int port = 0;
    std::string certificate;
    std::string authorityDir;
    bool untilStdinEnds = false;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "tls_relay: %s\n", what);
    ERR_print_errors_fp(stderr);
    std::exit(1);
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Key NewKey()
{
    Key key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    if (!key) Fail("no key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr || !X509_add_ext(certificate, extension, -1)) Fail("no extension");
    X509_EXTENSION_free(extension);
}

// A certificate for key, named commonName, valid from notBefore to notAfter (seconds from now),
// signed by issuerKey as issuer (itself where issuer is null).
Certificate NewCertificate(EVP_PKEY* key, const char* commonName, long notBefore, long notAfter, X509* issuer,
                           EVP_PKEY* issuerKey, bool authority, const char* altNames)
{
    static long serial = 1;
    Certificate certificate(X509_new(), &X509_free);
    X509* c = certificate.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++ + std::time(nullptr));
    X509_gmtime_adj(X509_getm_notBefore(c), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(c), notAfter);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Kobanto tests"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(c, key);
    X509* signer = issuer != nullptr ? issuer : c;
    AddExtension(c, signer, NID_subject_key_identifier, "hash");
    if (authority) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(c, signer, NID_subject_alt_name, altNames);
        if (issuer != nullptr) AddExtension(c, signer, NID_authority_key_identifier, "keyid");
    }
    if (X509_sign(c, issuerKey, EVP_sha256()) == 0) Fail("cannot sign");
    return certificate;
}

// Sends every byte over the socket; false once the peer has gone.
bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

int ConnectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// Plain bytes both ways until the backend closes; the client's end of sending is passed on.
void RelayPlain(int client, int backend)
{
    pollfd fds[] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
    char chunk[16 * 1024];
    while (poll(fds, 2, -1) > 0) {
        if (fds[0].revents != 0) {
            const ssize_t got = recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) {
                shutdown(backend, SHUT_WR);
                fds[0].fd = -1;
            } else if (!SendAll(backend, chunk, static_cast<std::size_t>(got))) {
                return;
            }
        }
        if (fds[1].revents != 0) {
            const ssize_t got = recv(backend, chunk, sizeof chunk, 0);
            if (got <= 0 || !SendAll(client, chunk, static_cast<std::size_t>(got))) return;
        }
    }
}

// Decrypted bytes both ways until the backend closes; the client's end of sending is passed on.
void RelayTls(SSL* ssl, int client, int backend)
{
    pollfd fds[] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
    char chunk[16 * 1024];
    for (;;) {
        const bool buffered = fds[0].fd >= 0 && SSL_pending(ssl) > 0;
        if (!buffered && poll(fds, 2, -1) <= 0) return;
        if (buffered || fds[0].revents != 0) {
            const int got = SSL_read(ssl, chunk, sizeof chunk);
            if (got <= 0) {
                shutdown(backend, SHUT_WR);
                fds[0].fd = -1;
            } else if (!SendAll(backend, chunk, static_cast<std::size_t>(got))) {
                return;
            }
        }
        if (!buffered && fds[1].revents != 0) {
            const ssize_t got = recv(backend, chunk, sizeof chunk, 0);
            if (got <= 0) {
                SSL_shutdown(ssl);
                return;
            }
            if (SSL_write(ssl, chunk, static_cast<int>(got)) <= 0) return;
        }
    }
}

void Serve(SSL_CTX* context, const Options& options, int client)
{
    // A TLS connection begins with a handshake record; anything else is plain text.
    unsigned char first = 0;
    if (recv(client, &first, 1, MSG_PEEK) == 1) {
        if (first == 0x16) {
            SSL* ssl = SSL_new(context);
            SSL_set_fd(ssl, client);
            if (SSL_accept(ssl) == 1) {
                if (const int backend = ConnectTo(options.tlsBackend); backend >= 0) {
                    RelayTls(ssl, client, backend);
                    close(backend);
                }
            }
            SSL_free(ssl);
        } else if (options.plainBackend) {
            if (const int backend = ConnectTo(*options.plainBackend); backend >= 0) {
                RelayPlain(client, backend);
                close(backend);
            }
        }
    }
    close(client);
}

// Reads standard input away until its end or a failure, then ends the program. The input may be a
// non-blocking socket (a Windows caller's, under Wine): it is waited on, not read blindly.
void EndAtEndOfInput()
{
    char chunk[256];
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0 && errno == EINTR) continue;
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))) continue;
        std::_Exit(0);
    }
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--to" && hasValue) {
            options.tlsBackend = std::atoi(argv[++i]);
        } else if (argument == "--plain-to" && hasValue) {
            options.plainBackend = std::atoi(argv[++i]);
        } else if (argument == "--port" && hasValue) {
            options.port = std::atoi(argv[++i]);
        } else if (argument == "--certificate" && hasValue) {
            options.certificate = argv[++i];
        } else if (argument == "--authority" && hasValue) {
            options.authorityDir = argv[++i];
        } else if (argument == "--until-stdin-ends") {
            options.untilStdinEnds = true;
        } else {
            Fail(
                "usage: tls_relay --to PORT --certificate KIND --authority DIR [--plain-to PORT] [--port PORT] "
                "[--until-stdin-ends]");
        }
    }
    if (options.tlsBackend <= 0 || options.authorityDir.empty()) Fail("--to and --authority are needed");
    return options;
}

struct Authority {
    Key key{nullptr, &EVP_PKEY_free};
    Certificate certificate{nullptr, &X509_free};
};

Authority NewAuthority(const char* name)
{
    Authority authority;
    authority.key = NewKey();
    authority.certificate =
        NewCertificate(authority.key.get(), name, -kDay, 2 * kDay, nullptr, authority.key.get(), true, nullptr);
    return authority;
}

// The test's authority from its folder; made and written there, its certificate last, where it is not
// there yet.
Authority TestAuthority(const std::string& dir)
{
    const std::string keyFile = dir + "/authority.key", certificateFile = dir + "/authority.pem";
    Authority authority;
    if (std::FILE* file = std::fopen(certificateFile.c_str(), "r")) {
        authority.certificate.reset(PEM_read_X509(file, nullptr, nullptr, nullptr));
        std::fclose(file);
        if (std::FILE* keys = std::fopen(keyFile.c_str(), "r")) {
            authority.key.reset(PEM_read_PrivateKey(keys, nullptr, nullptr, nullptr));
            std::fclose(keys);
        }
        if (!authority.certificate || !authority.key) Fail("cannot read the authority");
        return authority;
    }
    authority = NewAuthority("Kobanto test authority");
    const std::string partial = certificateFile + ".partial";
    std::FILE* keys = std::fopen(keyFile.c_str(), "w");
    if (keys == nullptr || !PEM_write_PrivateKey(keys, authority.key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        std::fclose(keys) != 0) {
        Fail("cannot write the authority's key");
    }
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr || !PEM_write_X509(file, authority.certificate.get()) || std::fclose(file) != 0 ||
        std::rename(partial.c_str(), certificateFile.c_str()) != 0) {
        Fail("cannot write the authority's certificate");
    }
    return authority;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);

    // The server's certificate of the kind asked for.
    const Authority authority = TestAuthority(options.authorityDir);
    const Key serverKey = NewKey();
    // Wine's policy check matches a host that is an address against DNS names only, OpenSSL's
    // against IP addresses only.
    constexpr const char* kLoopback = "IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost";
    const std::string& kind = options.certificate;
    X509* issuer = authority.certificate.get();
    EVP_PKEY* issuerKey = authority.key.get();
    Certificate server(nullptr, &X509_free);
    if (kind == "trusted") {
        server = NewCertificate(serverKey.get(), "127.0.0.1", -kDay, kDay, issuer, issuerKey, false, kLoopback);
    } else if (kind == "wrong-name") {
        server = NewCertificate(serverKey.get(), "other.invalid", -kDay, kDay, issuer, issuerKey, false,
                                "DNS:other.invalid");
    } else if (kind == "expired") {
        server = NewCertificate(serverKey.get(), "127.0.0.1", -2 * kDay, -kDay, issuer, issuerKey, false, kLoopback);
    } else if (kind == "self-signed") {
        server = NewCertificate(serverKey.get(), "127.0.0.1", -kDay, kDay, nullptr, serverKey.get(), false, kLoopback);
    } else if (kind == "untrusted-authority") {
        const Authority stranger = NewAuthority("Kobanto untrusted authority");
        server = NewCertificate(serverKey.get(), "127.0.0.1", -kDay, kDay, stranger.certificate.get(),
                                stranger.key.get(), false, kLoopback);
    } else {
        Fail("--certificate is one of trusted, wrong-name, expired, self-signed, untrusted-authority");
    }

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_use_certificate(context, server.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context, serverKey.get()) != 1) {
        Fail("no TLS context");
    }

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;  // a port that an earlier relay left may be taken again at once
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("cannot listen");
    }
    std::printf("listening on https://127.0.0.1:%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    if (options.untilStdinEnds) std::thread(EndAtEndOfInput).detach();
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) std::thread(Serve, context, std::cref(options), client).detach();
    }
}
