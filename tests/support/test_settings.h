// The program's settings as the end-to-end tests give them: test IDs of the right form, and the API
// host each test program points at (the settings are fixed once per process).
#pragma once

#include <string>
#include <vector>

#include "client/settings.h"

namespace test {

inline constexpr char kDeveloperId[] = "0123456789abcdef0123456789abcdef";
inline constexpr char kAffiliateId[] = "01234567.89abcdef.01234567.89abcdef";

// As the command line gives them: the API host and the test IDs.
inline void UseApiHost(const std::string& host)
{
    std::vector<std::string> args = {"kobanto",    "--api-host",     host,        "--developer-id",
                                     kDeveloperId, "--affiliate-id", kAffiliateId};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    InitClientSettings(static_cast<int>(argv.size()), argv.data());
}

}  // namespace test
