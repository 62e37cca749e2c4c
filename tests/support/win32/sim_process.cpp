#include "tests/support/sim_process.h"

#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace test {

// Wine gives no handle of a Linux process it starts: the simulator is reached only through the
// connection that is its standard input and output, whose end here it sees end.
struct SimProcess::Child {
    SOCKET connection = INVALID_SOCKET;
    bool inputClosed = false;
};

namespace {

constexpr int kPatienceMs = 10000;

// The Linux build's, which the Windows build's tests are pointed at (tests/CMakeLists.txt).
std::string SimExecutable() { return KOBANTO_LINUX_SIM; }

// Wine shows the Unix root as drive Z:; the Linux program is given a path there as the Unix path.
std::string ForLinux(std::string arg)
{
    if (arg.size() >= 3 && (arg[0] == 'Z' || arg[0] == 'z') && arg[1] == ':' && (arg[2] == '/' || arg[2] == '\\')) {
        arg.erase(0, 2);
        std::replace(arg.begin(), arg.end(), '\\', '/');
    }
    return arg;
}

std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// Each argument quoted as the command line's parsers split it again: backslashes before a quote
// doubled, the quote escaped.
std::wstring CommandLine(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += L' ';
        line += L'"';
        std::size_t backslashes = 0;
        for (wchar_t c : Wide(arg)) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');
        line += L'"';
    }
    return line;
}

// Whether the socket turns readable within the patience.
bool WaitReadable(SOCKET socket)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval patience{kPatienceMs / 1000, 0};
    return select(0, &readable, nullptr, nullptr, &patience) == 1;
}

// A connection on 127.0.0.1 with both ends here: the first end is kept, the second, inheritable,
// becomes the child's.
std::pair<SOCKET, SOCKET> ConnectionPair()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("WSAStartup");
    const SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    // Not overlapped: the child reads and writes it as a plain file descriptor.
    const SOCKET theirs = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    SOCKET ours = INVALID_SOCKET;
    if (listener != INVALID_SOCKET && theirs != INVALID_SOCKET &&
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        connect(theirs, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ours = accept(listener, nullptr, nullptr);
    }
    if (listener != INVALID_SOCKET) closesocket(listener);
    if (ours == INVALID_SOCKET ||
        !SetHandleInformation(reinterpret_cast<HANDLE>(theirs), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        if (theirs != INVALID_SOCKET) closesocket(theirs);
        if (ours != INVALID_SOCKET) closesocket(ours);
        throw std::runtime_error("no connection for auction-sim's standard input and output");
    }
    return {ours, theirs};
}

}  // namespace

SimProcess::SimProcess(std::vector<std::string> args) : SimProcess(SimExecutable(), std::move(args)) {}

SimProcess::SimProcess(std::string executable, std::vector<std::string> args) : child_(std::make_unique<Child>())
{
    for (std::string& arg : args) arg = ForLinux(std::move(arg));
    args.insert(args.begin(), ForLinux(executable));
    args.push_back("--until-stdin-ends");
    const auto [ours, theirs] = ConnectionPair();
    child_->connection = ours;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = reinterpret_cast<HANDLE>(theirs);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = CommandLine(args);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(Wide(executable).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    closesocket(theirs);
    // For a Linux program Wine gives no handles; for any other, they are not needed.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    if (!started) return;
    std::string line;
    char byte = 0;
    while (line.size() < 256 && WaitReadable(ours) && recv(ours, &byte, 1, 0) == 1) {
        line += byte;
        if (byte == '\n') break;
    }
    ReadAddress(std::move(line));
}

SimProcess::~SimProcess()
{
    CloseInput();
    // Its output ends when it has ended.
    char chunk[256];
    while (WaitReadable(child_->connection) && recv(child_->connection, chunk, sizeof chunk, 0) > 0) {}
    closesocket(child_->connection);
}

void SimProcess::CloseInput()
{
    if (child_->inputClosed) return;
    child_->inputClosed = true;
    shutdown(child_->connection, SD_SEND);
}

}  // namespace test
