/*
 * Makes a loopback connection to itself through a short-lived listener; Raise() sends a byte that
 * nothing here reads back.
 */
#include "tests/support/test_socket.h"

#include <system_error>

namespace test {

WakeUp::WakeUp()
{
    const Socket listener = Socket::Listen(0, 1);
    writeEnd_ = Socket::Connect(listener.LocalPort());
    readEnd_ = listener.Accept();
    if (!readEnd_) throw std::system_error(std::make_error_code(std::errc::connection_aborted), "accept");
}

void WakeUp::Raise() const { writeEnd_.SendAll("!"); }

}  // namespace test
