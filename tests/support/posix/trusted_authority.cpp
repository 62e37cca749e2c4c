/*
 * Points SSL_CERT_FILE at a PEM file for an object's lifetime, then puts the earlier value back.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/environment.h"
#include "tests/support/trusted_authority.h"

namespace test {

struct TrustedAuthority::State {
    // Empty when the variable was not set, which differs from set to an empty string.
    std::optional<std::string> previous;
};

namespace {
constexpr char kVariable[] = "SSL_CERT_FILE";
}

TrustedAuthority::TrustedAuthority(const std::filesystem::path& pemFile) : state_(std::make_unique<State>())
{
    // Copied now, since changing the variable may invalidate getenv's pointer.
    if (const char* value = std::getenv(kVariable)) state_->previous = value;
    SetEnvironment(kVariable, pemFile.c_str());
}

TrustedAuthority::~TrustedAuthority()
{
    if (state_->previous) {
        SetEnvironment(kVariable, state_->previous->c_str());
    } else {
        UnsetEnvironment(kVariable);
    }
}

}  // namespace test
