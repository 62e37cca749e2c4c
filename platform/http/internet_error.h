// The internet exception: every failure of the HTTP layer (name resolution, connection, sending,
// reading, a URL it cannot use) is raised as one of these.
#pragma once

#include <stdexcept>

namespace http {

class InternetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace http
