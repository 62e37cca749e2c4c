#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/trusted_authority.h"

namespace test {

struct TrustedAuthority::State {
    HCERTSTORE store = nullptr;
    PCCERT_CONTEXT added = nullptr;
};

TrustedAuthority::TrustedAuthority(const std::filesystem::path& pemFile) : state_(std::make_unique<State>())
{
    std::ifstream in(pemFile, std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                              nullptr, nullptr)) {
        throw std::runtime_error("no certificate in " + pemFile.string());
    }
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                         nullptr, nullptr);
    state_->store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    // Committed at once, so that a chain engine opening the store afresh sees it (Wine keeps a
    // registry store's changes in memory until then).
    if (state_->store == nullptr ||
        !CertAddEncodedCertificateToStore(state_->store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_NEW,
                                          &state_->added) ||
        !CertControlStore(state_->store, 0, CERT_STORE_CTRL_COMMIT, nullptr)) {
        if (state_->added != nullptr) CertDeleteCertificateFromStore(state_->added);
        if (state_->store != nullptr) CertCloseStore(state_->store, 0);
        throw std::runtime_error("the root store takes no certificate");
    }
}

TrustedAuthority::~TrustedAuthority()
{
    CertDeleteCertificateFromStore(state_->added);  // frees the context too
    CertControlStore(state_->store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertCloseStore(state_->store, 0);
}

}  // namespace test
