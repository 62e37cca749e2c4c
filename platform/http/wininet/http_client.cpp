// The client over WinINet itself, in its blocking mode. The layer's limits and the stop end a call
// in progress the one way WinINet offers: another thread closes the request handle, and the call
// returns failed. WinINet follows redirects and takes the proxy from the system's settings.
#include "platform/http/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace http {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kChunkBytes = 16 * 1024;

std::wstring Wide(std::string_view text)
{
    // Host names and agent names are ASCII; the layer percent-encodes everything else it sends.
    return std::wstring(text.begin(), text.end());
}

void SetTimeout(HINTERNET handle, DWORD option, std::chrono::milliseconds limit)
{
    DWORD value = static_cast<DWORD>(limit.count());
    InternetSetOptionW(handle, option, &value, sizeof value);
}

}  // namespace

bool StartUp() { return true; }

struct Session::Impl {
    SessionOptions options;
    HINTERNET internet = nullptr;

    ~Impl()
    {
        if (internet != nullptr) InternetCloseHandle(internet);
    }
};

Session::Session(std::string agent, SessionOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
    impl_->internet = InternetOpenW(Wide(agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (impl_->internet != nullptr) {
        const Limits& limits = impl_->options.limits;
        SetTimeout(impl_->internet, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connect);
        SetTimeout(impl_->internet, INTERNET_OPTION_SEND_TIMEOUT, limits.headers);
        // A receive that waits this long for a byte fails, as a transfer slower than a byte a second does.
        SetTimeout(impl_->internet, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.lowSpeedTime);
    }
}

Session::~Session() = default;

Connection::Connection(Session& session, const Target& target)
    : session_(session), host_(target.host), port_(target.port)
{
    if (!target.valid()) throw InternetError("the URL names no host and port to connect to");
}

struct Request::Impl {
    Session::Impl& session;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    int status = 0;
    bool sent = false;
    bool finished = false;
    std::string pending;  // body received and not yet read
    std::size_t pos = 0;  // start of the unread part of pending
    std::size_t received = 0;

    // Guards the handles against the closer, which closes them from the watchdog or a stop.
    std::mutex mutex;
    std::condition_variable_any changed;
    enum class Reason { none, stopped, interrupted, headersLate, transferLate } cut = Reason::none;
    std::optional<Clock::time_point> headersDue;
    std::optional<Clock::time_point> transferDue;
    bool watchdogEnds = false;  // under the mutex
    std::thread watchdog;

    explicit Impl(Session::Impl& s) : session(s) {}

    ~Impl()
    {
        // A flag under the lock, not a stop token: winpthreads lost the stop token's wake-up of a
        // waiting watchdog now and then, and the destructor then waited for it for good.
        {
            std::lock_guard lock(mutex);
            watchdogEnds = true;
        }
        changed.notify_all();
        if (watchdog.joinable()) watchdog.join();
        CloseHandles();
    }

    void CloseHandles()
    {
        if (request != nullptr) InternetCloseHandle(request);
        if (connection != nullptr) InternetCloseHandle(connection);
        request = connection = nullptr;
    }

    // Under the lock: ends whatever call is in progress on the handles.
    void CutLocked(Reason why)
    {
        if (cut != Reason::none) return;
        cut = why;
        CloseHandles();
        changed.notify_all();
    }

    void CutOff(Reason why)
    {
        std::lock_guard lock(mutex);
        CutLocked(why);
    }

    void StartWatchdog()
    {
        watchdog = std::thread([this] {
            std::unique_lock lock(mutex);
            while (!watchdogEnds && cut == Reason::none) {
                const Clock::time_point now = Clock::now();
                if (headersDue && !sent && now >= *headersDue) return CutLocked(Reason::headersLate);
                if (transferDue && now >= *transferDue) return CutLocked(Reason::transferLate);
                std::optional<Clock::time_point> next = transferDue;
                if (headersDue && !sent) next = next ? std::min(*next, *headersDue) : headersDue;
                if (next) {
                    changed.wait_until(lock, *next);
                } else {
                    changed.wait(lock);
                }
            }
        });
    }

    [[noreturn]] void RaiseFailure(const char* what) const
    {
        switch (cut) {
        case Reason::stopped: throw InternetError("the transfer was stopped");
        case Reason::headersLate: throw InternetError("no status line and headers in time");
        case Reason::transferLate: throw InternetError("the transfer took longer than the layer allows");
        default: break;
        }
        throw InternetError(what);
    }

    // The handle for a blocking call, or nullptr once the closer has been at work.
    HINTERNET Handle()
    {
        std::lock_guard lock(mutex);
        return request;
    }

    // Reads the next piece of the body into pending; false once it has ended.
    bool ReadMore()
    {
        HINTERNET handle = Handle();
        if (handle == nullptr) RaiseFailure("the request is closed");
        char chunk[kChunkBytes];
        DWORD count = 0;
        if (!InternetReadFile(handle, chunk, sizeof chunk, &count)) {
            std::lock_guard lock(mutex);
            if (cut == Reason::interrupted) return true;
            RaiseFailure("the connection failed while the body was read");
        }
        if (count == 0) return false;
        if (count > session.options.maxBodyBytes - received) {
            throw InternetError("the response body is larger than the layer accepts");
        }
        pending.append(chunk, count);
        received += count;
        return true;
    }
};

Request::Request(Connection& connection, std::string_view object)
    : impl_(std::make_unique<Impl>(*connection.session_.impl_))
{
    Impl& impl = *impl_;
    if (impl.session.internet == nullptr) throw InternetError("the internet library could not open a session");
    if (connection.port_ < 1 || connection.port_ > 0xFFFF) throw InternetError("the port is out of range");
    std::string host = connection.host_;
    // WinINet takes an IPv6 literal without its brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    impl.connection =
        InternetConnectW(impl.session.internet, Wide(host).c_str(), static_cast<INTERNET_PORT>(connection.port_),
                         nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1);
    if (impl.connection == nullptr) throw InternetError("the internet library could not open a connection");
    const std::string target = EncodeRequestTarget(object);
    impl.request =
        HttpOpenRequestA(impl.connection, "GET", target.c_str(), nullptr, nullptr, nullptr, INTERNET_FLAG_RELOAD, 1);
    if (impl.request == nullptr) throw InternetError("the URL is not one the HTTP layer can request");
}

Request::~Request() = default;

bool Request::AddHeadersIfNew(std::string_view block)
{
    bool wellFormed = true;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.find_first_not_of(" \t") >= colon) {
            wellFormed = false;
            continue;
        }
        // A header the request carries already (the session's User-Agent among them) keeps its value.
        const std::string header = std::string(line) + "\r\n";
        HttpAddRequestHeadersA(impl_->request, header.c_str(), static_cast<DWORD>(header.size()),
                               HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    }
    return wellFormed;
}

void Request::Send()
{
    Impl& impl = *impl_;
    const Limits& limits = impl.session.options.limits;
    const Clock::time_point start = Clock::now();
    {
        std::lock_guard lock(impl.mutex);
        // WinINet connects within the send: the status and headers are due after both waits.
        impl.headersDue = start + limits.connect + limits.headers;
        impl.transferDue = start + limits.transfer;
    }
    impl.StartWatchdog();
    const std::stop_callback stop(impl.session.options.stop, [&impl] { impl.CutOff(Impl::Reason::stopped); });
    if (impl.session.options.stop.stop_requested()) impl.RaiseFailure("the transfer was stopped");
    HINTERNET handle = impl.Handle();
    if (handle == nullptr || !HttpSendRequestA(handle, nullptr, 0, nullptr, 0)) {
        std::lock_guard lock(impl.mutex);
        impl.RaiseFailure("the request could not be sent or had no answer");
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        throw InternetError("the response carries no status");
    }
    std::lock_guard lock(impl.mutex);
    impl.status = static_cast<int>(status);
    impl.sent = true;
    impl.changed.notify_all();
}

int Request::StatusCode() const { return impl_->status; }

std::size_t Request::ReadLine(char* buffer, std::size_t maxCount, const std::stop_token& interrupt)
{
    Impl& impl = *impl_;
    if (maxCount == 0) return 0;
    if (!impl.sent) throw InternetError("the request has not been sent");
    const std::size_t limit = maxCount - 1;
    const std::stop_callback stop(impl.session.options.stop, [&impl] { impl.CutOff(Impl::Reason::stopped); });
    const std::stop_callback wake(interrupt, [&impl] { impl.CutOff(Impl::Reason::interrupted); });
    for (;;) {
        const std::string_view unread = std::string_view(impl.pending).substr(impl.pos);
        const std::size_t lineFeed = unread.substr(0, limit).find('\n');
        if (lineFeed != std::string_view::npos || unread.size() >= limit || impl.finished ||
            interrupt.stop_requested()) {
            const std::size_t count =
                lineFeed != std::string_view::npos ? lineFeed + 1 : std::min(unread.size(), limit);
            std::memcpy(buffer, unread.data(), count);
            buffer[count] = '\0';
            impl.pos += count;
            return count;
        }
        if (impl.session.options.stop.stop_requested()) {
            std::lock_guard lock(impl.mutex);
            impl.RaiseFailure("the transfer was stopped");
        }
        impl.pending.erase(0, impl.pos);
        impl.pos = 0;
        if (!impl.ReadMore()) impl.finished = true;
    }
}

}  // namespace http
