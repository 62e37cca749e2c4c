// TCP sockets on 127.0.0.1 for the tests' own servers and clients: the few calls they make, over
// POSIX sockets or Winsock (started once, with the first socket), so that the test logic is the same
// on both builds.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace test {

class Socket {
public:
    Socket() = default;
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : handle_(other.Release()) {}
    Socket& operator=(Socket&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = other.Release();
        }
        return *this;
    }

    // Listens on 127.0.0.1 at port (0: any free port) with the given backlog; raises
    // std::system_error when it cannot.
    static Socket Listen(std::uint16_t port, int backlog);
    // A connection to 127.0.0.1 at port; raises std::system_error when it fails.
    static Socket Connect(std::uint16_t port);

    explicit operator bool() const { return handle_ != kNone; }
    std::uint16_t LocalPort() const;
    // The next connection of a listening socket; an empty socket when accepting failed.
    Socket Accept() const;
    // Sends every byte; false once the peer has gone.
    bool SendAll(std::string_view bytes) const;
    // Up to size bytes: their count, 0 once the peer has closed, below 0 on failure.
    std::ptrdiff_t Receive(char* data, std::size_t size) const;
    // True once the peer has closed its end (or the connection failed); only after a wait said readable.
    bool PeerClosed() const;
    void Close();

    // Waits until one of the sockets is readable (a connection to accept, bytes, or the peer gone), at
    // most timeout (none: for ever): its place in the list, or nullopt when the time ran out.
    static std::optional<std::size_t> WaitReadable(std::initializer_list<const Socket*> sockets,
                                                   std::optional<std::chrono::milliseconds> timeout);

private:
    static constexpr std::uintptr_t kNone = ~std::uintptr_t{0};
    explicit Socket(std::uintptr_t handle) : handle_(handle) {}
    std::uintptr_t Release()
    {
        const std::uintptr_t handle = handle_;
        handle_ = kNone;
        return handle;
    }
    std::uintptr_t handle_ = kNone;
};

// A signal that ends every wait on it once raised: one end of a connection to itself, which turns
// readable when the other end sends, so that it waits beside the sockets it interrupts.
class WakeUp {
public:
    WakeUp();
    void Raise() const;
    const Socket& socket() const { return readEnd_; }

private:
    Socket writeEnd_;
    Socket readEnd_;
};

}  // namespace test
