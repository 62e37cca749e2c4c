// The client over WinINet itself, in its asynchronous mode. A call that waits on the network returns
// at once as pending, and the thread that made it waits for its completion beside the stop, the
// interrupt and the layer's deadlines. When one of those comes first, that same thread cancels the
// call the way WinINet provides for a pending one, by closing the request handle, and never uses the
// handle again; what the cancelled call still writes into (its buffer, its count) lives until WinINet
// reports the handle closed. No other thread ever touches a handle: a stop or a deadline only sets
// an event. Redirects are followed here, not by WinINet, so that they take the same way as on
// Linux: each hop is a request of its own, opened and sent by the same thread under the same stop
// and transfer deadline. WinINet takes the proxy from the system's settings.
#include "platform/http/http_client.h"

#include "platform/http/header_block.h"
#include "platform/http/redirect_rules.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace http {
namespace {

using Clock = std::chrono::steady_clock;

static_assert(kDefaultSecurePort == INTERNET_DEFAULT_HTTPS_PORT && kDefaultPort == INTERNET_DEFAULT_HTTP_PORT);

constexpr DWORD kChunkBytes = 16 * 1024;
// The longest request target taken, libcurl's bound on a URL: both builds refuse the same addresses.
constexpr std::size_t kMaxTargetBytes = 8'000'000;

// The program's texts are code page 932 whatever the system's ANSI code page is.
std::wstring Wide(std::string_view text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(932, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(932, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

void SetTimeout(HINTERNET handle, DWORD option, std::chrono::milliseconds limit)
{
    DWORD value = static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(limit.count(), MAXDWORD));
    InternetSetOptionW(handle, option, &value, sizeof value);
}

// What the pending call of one request writes into; shared with the status callback until WinINet
// reports the request's handle closed, however long a cancelled call takes to let go of it.
struct Pending {
    HANDLE completed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool failed = false;  // the last completed call
    DWORD available = 0;
    DWORD count = 0;
    char chunk[kChunkBytes];

    ~Pending()
    {
        if (completed != nullptr) CloseHandle(completed);
    }
};

// The requests whose calls may complete, by the context value each request handle carries: a
// number of its own, never reused, where handle values are reused as soon as they are closed.
// Never destroyed: a cancelled call may complete on WinINet's own thread while the process ends.
struct Registry {
    std::mutex mutex;
    DWORD_PTR last = 0;
    std::map<DWORD_PTR, std::shared_ptr<Pending>> requests;

    DWORD_PTR Add(std::shared_ptr<Pending> pending)
    {
        std::lock_guard lock(mutex);
        requests.emplace(++last, std::move(pending));
        return last;
    }
};

Registry& Requests()
{
    static Registry* registry = new Registry;
    return *registry;
}

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD)
{
    if (status != INTERNET_STATUS_REQUEST_COMPLETE && status != INTERNET_STATUS_HANDLE_CLOSING) return;
    Registry& registry = Requests();
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard lock(registry.mutex);
        const auto found = registry.requests.find(context);
        if (found == registry.requests.end()) return;
        pending = found->second;
        if (status == INTERNET_STATUS_HANDLE_CLOSING) {
            registry.requests.erase(found);
            return;
        }
    }
    // dwResult tells success; dwError is the error of a failed call, but the count of bytes available
    // after InternetQueryDataAvailable.
    pending->failed = static_cast<const INTERNET_ASYNC_RESULT*>(information)->dwResult == 0;
    SetEvent(pending->completed);
}

// A number of a header the response carries, or nullopt.
std::optional<unsigned long long> NumericHeader(HINTERNET request, DWORD query)
{
    char text[32] = {};
    DWORD size = sizeof text - 1;
    if (!HttpQueryInfoA(request, query, text, &size, nullptr)) return std::nullopt;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text) return std::nullopt;
    return value;
}

// A header's value without surrounding blanks; empty when the response does not carry it.
std::string HeaderText(HINTERNET request, DWORD query)
{
    DWORD size = 0;
    if (HttpQueryInfoA(request, query, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    std::string text(size, '\0');
    if (!HttpQueryInfoA(request, query, text.data(), &size, nullptr)) return {};
    text.resize(size);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

bool CarriesHeader(HINTERNET request, const char* name)
{
    char text[64] = {};
    std::strncpy(text, name, sizeof text - 1);
    DWORD size = sizeof text;
    return HttpQueryInfoA(request, HTTP_QUERY_CUSTOM, text, &size, nullptr) ||
           GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// True when the response carries a header line after its status line, as every HTTP/1 reply does.
bool HasHeaderLine(HINTERNET request)
{
    DWORD size = 0;
    if (HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return false;
    }
    std::string headers(size, '\0');
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr)) return false;
    headers.resize(size);
    const std::size_t statusEnd = headers.find("\r\n");
    return statusEnd != std::string::npos && headers.find_first_not_of("\r\n", statusEnd) != std::string::npos;
}

}  // namespace

bool StartUp() { return true; }

struct Session::Impl {
    std::string agent;
    SessionOptions options;
    HINTERNET internet = nullptr;

    ~Impl()
    {
        if (internet != nullptr) InternetCloseHandle(internet);
    }
};

Session::Session(std::string agent, SessionOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->agent = std::move(agent);
    impl_->options = std::move(options);
    impl_->internet =
        InternetOpenW(Wide(impl_->agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (impl_->internet != nullptr) InternetSetStatusCallbackW(impl_->internet, &OnStatus);
}

Session::~Session() = default;

Connection::Connection(Session& session, const Target& target)
    : session_(session), host_(target.host), port_(target.port), secure_(target.secure)
{
    if (!target.valid()) throw InternetError("the URL names no host and port to connect to");
}

struct Request::Impl {
    Session::Impl& session;
    // Where the request under way goes: the first hop's, then each redirect's.
    bool secure = false;
    std::string host;  // as in a URL, brackets of an IPv6 literal included
    int port = 0;
    std::string target;                    // as it goes on the wire
    std::vector<std::string> headerLines;  // the blocks added, line by line, for every hop
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;  // nullptr once closed, a cancelled call's included
    // Each request handle has its own, so that nothing a closed hop still reports reaches the next.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    // Set from any thread by the stop or the interrupt: ends the wait for a pending call.
    HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int status = 0;
    bool sent = false;
    bool finished = false;
    bool cancelled = false;   // by the interrupt: nothing more can be read
    bool cutShort = false;    // the connection closed before the body was whole
    bool endsAtHead = false;  // a redirect not followed: its body is never read as the page
    std::string body;         // received and not yet read
    std::size_t pos = 0;      // start of the unread part of body
    std::size_t received = 0;
    Clock::time_point transferDue;

    explicit Impl(Session::Impl& s) : session(s) {}

    ~Impl()
    {
        Close();
        if (wake != nullptr) CloseHandle(wake);
    }

    void Close()
    {
        if (request != nullptr) InternetCloseHandle(request);
        if (connection != nullptr) InternetCloseHandle(connection);
        request = connection = nullptr;
    }

    // Opens the request for target on host and port, the connection too where there is none, with
    // the agent and every header line added so far.
    void Open()
    {
        if (pending->completed == nullptr) throw InternetError("the internet library could not open a session");
        if (target.size() > kMaxTargetBytes) throw InternetError("the URL is not one the HTTP layer can request");
        if (connection == nullptr) {
            // WinINet takes an IPv6 literal without its brackets.
            const std::string bare =
                host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
            // No context: nothing waits on the connection handle itself.
            connection = InternetConnectW(session.internet, Wide(bare).c_str(), static_cast<INTERNET_PORT>(port),
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
            if (connection == nullptr) throw InternetError("the internet library could not open a connection");
        }
        const DWORD_PTR context = Requests().Add(pending);
        // Always from the server, and as on Linux nothing kept: no page in the user's internet cache
        // (the polls fetch one every 15 seconds), no cookie sent or stored, no dialog of WinINet's.
        // Over TLS the system's store verifies the certificate; none of its errors is ignored.
        const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                            INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT | (secure ? INTERNET_FLAG_SECURE : 0);
        request = HttpOpenRequestA(connection, "GET", target.c_str(), nullptr, nullptr, nullptr, flags, context);
        if (request == nullptr) {
            Registry& registry = Requests();
            std::lock_guard lock(registry.mutex);
            registry.requests.erase(context);
            throw InternetError("the URL is not one the HTTP layer can request");
        }
        const Limits& limits = session.options.limits;
        SetTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connect);
        SetTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, limits.headers);
        // A receive that waits this long for a byte fails, as a transfer slower than a byte a second does.
        SetTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.lowSpeedTime);
        // The agent name is the request's User-Agent from the start, so that a header block added in
        // add-if-new mode keeps it.
        const std::string agent = "User-Agent: " + session.agent + "\r\n";
        HttpAddRequestHeadersA(request, agent.c_str(), static_cast<DWORD>(agent.size()),
                               HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
        for (const std::string& line : headerLines) AddHeaderLine(line);
    }

    void AddHeaderLine(const std::string& line) const
    {
        HttpAddRequestHeadersA(request, line.c_str(), static_cast<DWORD>(line.size()), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    }

    // Closes the hop that answered with a redirect to location and opens the next one; raises for a
    // place no redirect may lead to.
    void Follow(std::string_view location)
    {
        const std::string current = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + target;
        const std::string next = ResolveReference(current, location);
        const std::string_view scheme = UrlScheme(next);
        if (!IsRedirectScheme(scheme)) throw InternetError("a redirect leads to a scheme the layer does not follow");
        const Target to = SplitUrl(next);
        if (!to.valid()) throw InternetError("a redirect leads to no host and port to connect to");
        if (IsDowngrade(secure, to.secure)) throw InternetError("a redirect leads from https back to http");
        InternetCloseHandle(request);
        request = nullptr;
        if (to.host != host || to.port != port) {
            InternetCloseHandle(connection);
            connection = nullptr;
        }
        secure = to.secure;
        host = to.host;
        port = to.port;
        target = EncodeRequestTarget(to.object);
        pending = std::make_shared<Pending>();
        Open();
    }

    bool StopRequested() const { return session.options.stop.stop_requested(); }

    // Ends the call begun on the request, which returned ok. False when the interrupt came first;
    // raises failure when the call failed, and the reason when the stop or a deadline came first.
    bool Complete(BOOL ok, Clock::time_point due, const char* failure, const char* late)
    {
        if (ok) return true;
        if (GetLastError() != ERROR_IO_PENDING) throw InternetError(failure);
        const HANDLE events[] = {pending->completed, wake};
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(due, transferDue) - Clock::now());
            const DWORD wait =
                left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
            const DWORD woken = WaitForMultipleObjects(2, events, FALSE, wait);
            if (woken == WAIT_OBJECT_0) {
                ResetEvent(pending->completed);
                if (pending->failed) throw InternetError(failure);
                return true;
            }
            if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_TIMEOUT || woken == WAIT_FAILED) break;
        }
        // Cancelled: the pending call gives the handle back when it ends, and pending stays alive
        // for it until then.
        InternetCloseHandle(request);
        request = nullptr;
        if (StopRequested()) throw InternetError("the transfer was stopped");
        if (WaitForSingleObject(wake, 0) == WAIT_OBJECT_0) {
            cancelled = true;
            return false;
        }
        throw InternetError(Clock::now() >= transferDue ? "the transfer took longer than the layer allows" : late);
    }

    // Begins a call on the request, with the completion event cleared; raises once it is closed.
    HINTERNET Begin()
    {
        if (request == nullptr)
            throw InternetError(StopRequested() ? "the transfer was stopped" : "the request is closed");
        ResetEvent(pending->completed);
        return request;
    }

    // Reads the next piece of the body into body, waiting until one has arrived; false once the body
    // has ended, or once the interrupt came first (cancelled).
    bool ReadMore()
    {
        constexpr const char* kBroken = "the connection failed while the body was read";
        constexpr const char* kLate = "the transfer took longer than the layer allows";
        for (;;) {
            HINTERNET handle = Begin();
            if (InternetQueryDataAvailable(handle, &pending->available, 0, 0)) break;
            if (!Complete(FALSE, transferDue, kBroken, kLate)) return false;
        }
        if (pending->available == 0) {
            CheckWhole();
            return false;
        }
        HINTERNET handle = Begin();
        const DWORD size = std::min(pending->available, kChunkBytes);
        if (!Complete(InternetReadFile(handle, pending->chunk, size, &pending->count), transferDue, kBroken, kLate)) {
            return false;
        }
        if (pending->count == 0) {
            CheckWhole();
            return false;
        }
        if (pending->count > session.options.maxBodyBytes - received) {
            throw InternetError("the response body is larger than the layer accepts");
        }
        body.append(pending->chunk, pending->count);
        received += pending->count;
        return true;
    }

    // WinINet ends a body cut short by a closed connection as if it were whole: what was read is
    // delivered, then the read fails.
    void CheckWhole()
    {
        if (CarriesHeader(request, "Transfer-Encoding")) return;  // chunked: WinINet checks the chunks
        const std::optional<unsigned long long> length = NumericHeader(request, HTTP_QUERY_CONTENT_LENGTH);
        cutShort = length && received < *length;
    }
};

Request::Request(Connection& connection, std::string_view object)
    : impl_(std::make_unique<Impl>(*connection.session_.impl_))
{
    Impl& impl = *impl_;
    if (impl.session.internet == nullptr || impl.wake == nullptr) {
        throw InternetError("the internet library could not open a session");
    }
    if (connection.port_ < 1 || connection.port_ > 0xFFFF) throw InternetError("the port is out of range");
    impl.secure = connection.secure_;
    impl.host = connection.host_;
    impl.port = connection.port_;
    impl.target = EncodeRequestTarget(object);
    impl.Open();
}

Request::~Request() = default;

bool Request::AddHeadersIfNew(std::string_view block)
{
    return ForEachHeaderLine(block, [this](std::string_view line) {
        impl_->headerLines.push_back(std::string(line) + "\r\n");
        impl_->AddHeaderLine(impl_->headerLines.back());
    });
}

void Request::Send()
{
    Impl& impl = *impl_;
    const Limits& limits = impl.session.options.limits;
    // The transfer limit and the stop cover the whole chain of redirects.
    impl.transferDue = Clock::now() + limits.transfer;
    const std::stop_callback stop(impl.session.options.stop, [&impl] { SetEvent(impl.wake); });
    for (int hops = 0;; ++hops) {
        if (impl.StopRequested()) throw InternetError("the transfer was stopped");
        // WinINet connects within the send: the status and headers are due after both waits.
        const Clock::time_point headersDue = Clock::now() + limits.connect + limits.headers;
        HINTERNET handle = impl.Begin();
        impl.Complete(HttpSendRequestA(handle, nullptr, 0, nullptr, 0), headersDue,
                      "the request could not be sent or had no answer", "no status line and headers in time");
        DWORD status = 0;
        DWORD size = sizeof status;
        if (!HttpQueryInfoA(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
            throw InternetError("the response carries no status");
        }
        // A reply without a status line WinINet takes for HTTP/0.9: status 200, no header at all.
        if (!HasHeaderLine(handle)) throw InternetError("the response carries no status line");
        const std::string location = status >= 300 && status < 400 ? HeaderText(handle, HTTP_QUERY_LOCATION) : "";
        if (location.empty() || !IsFollowedRedirect(status)) {
            impl.status = static_cast<int>(status);
            impl.sent = true;
            // A 3xx not followed ends at its head, as on Linux: a moved page's body is never read as the page.
            if (!location.empty()) impl.finished = impl.endsAtHead = true;
            return;
        }
        if (hops == kMaxRedirects) throw InternetError("more redirects than the layer follows");
        impl.Follow(location);
    }
}

int Request::StatusCode() const { return impl_->status; }

std::size_t Request::ReadLine(char* buffer, std::size_t maxCount, const std::stop_token& interrupt)
{
    Impl& impl = *impl_;
    if (maxCount == 0) return 0;
    if (!impl.sent) throw InternetError("the request has not been sent");
    const std::size_t limit = maxCount - 1;
    const std::stop_callback stop(impl.session.options.stop, [&impl] { SetEvent(impl.wake); });
    const std::stop_callback wake(interrupt, [&impl] { SetEvent(impl.wake); });
    // Interrupted, the read still takes what WinINet holds already: a call that would wait is
    // cancelled at once, one that completes on the spot delivers what has arrived.
    for (bool arrivedTaken = false;;) {
        const std::string_view unread = std::string_view(impl.body).substr(impl.pos);
        const std::size_t lineFeed = unread.substr(0, limit).find('\n');
        if (lineFeed != std::string_view::npos || unread.size() >= limit || impl.finished || impl.cancelled ||
            (arrivedTaken && interrupt.stop_requested())) {
            const std::size_t count =
                lineFeed != std::string_view::npos ? lineFeed + 1 : std::min(unread.size(), limit);
            if (count == 0 && impl.cancelled && !interrupt.stop_requested()) {
                throw InternetError("the request was interrupted");
            }
            if (count == 0 && impl.endsAtHead) throw InternetError("the reply ends at its head");
            if (count == 0 && impl.cutShort) throw InternetError("the connection closed before the body was whole");
            std::memcpy(buffer, unread.data(), count);
            buffer[count] = '\0';
            impl.pos += count;
            return count;
        }
        if (impl.StopRequested()) throw InternetError("the transfer was stopped");
        impl.body.erase(0, impl.pos);
        impl.pos = 0;
        arrivedTaken = interrupt.stop_requested();
        if (!impl.ReadMore() && !impl.cancelled) impl.finished = true;
    }
}

}  // namespace http
