#include "platform/http/http_client.h"

#include "platform/http/header_block.h"
#include "platform/http/redirect_rules.h"

#include <curl/curl.h>

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace http {
namespace {

// The longest single wait for network activity; curl shortens it for its own timers.
constexpr int kWaitSliceMs = 1000;
// Ends a wait of the session at once when its stop is requested.
struct WakeSession {
    CURLM* multi;
    void operator()() const { curl_multi_wakeup(multi); }
};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A "Location:" line with a value, the mark curl follows.
bool IsLocation(std::string_view line)
{
    if (!SameName(HeaderName(line), "Location")) return false;
    return line.substr(line.find(':') + 1).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace

bool StartUp() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

struct Session::Impl {
    std::string agent;
    SessionOptions options;
    CURLM* multi = curl_multi_init();
    std::optional<std::stop_callback<WakeSession>> wake;
};

Session::Session(std::string agent, SessionOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->agent = std::move(agent);
    impl_->options = std::move(options);
    if (impl_->multi != nullptr) impl_->wake.emplace(impl_->options.stop, WakeSession{impl_->multi});
}

Session::~Session()
{
    impl_->wake.reset();  // no wake-up may reach the handle once it is gone
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

Connection::Connection(Session& session, const Target& target)
    : session_(session), host_(target.host), port_(target.port), secure_(target.secure)
{
    if (!target.valid()) throw InternetError("the URL names no host and port to connect to");
}

struct Request::Impl {
    Session::Impl& session;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<std::string> headers;  // lines without their CR LF
    bool added = false;
    bool redirectAhead = false;  // the response under way carries a Location that will be followed
    bool headersDone = false;
    bool finished = false;
    bool tooLarge = false;
    bool secureSoFar = false;  // a hop of the way has been https
    bool downgraded = false;   // a redirect led from https back to http
    CURLcode result = CURLE_OK;
    int status = 0;
    std::string pending;  // body received and not yet read
    std::size_t pos = 0;  // start of the unread part of pending
    std::size_t received = 0;
    // Set once the connection stands: the status line and headers are due by then.
    std::optional<std::chrono::steady_clock::time_point> headersDue;

    explicit Impl(Session::Impl& s) : session(s) {}

    ~Impl()
    {
        if (added) curl_multi_remove_handle(session.multi, easy);
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& impl = *static_cast<Impl*>(self);
        const std::string_view line(data, size * count);
        long code = 0;
        curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &code);
        if (line == "\r\n" || line == "\n") {
            // An interim response (100 Continue) is followed by the real one, a redirect by the next
            // hop's, whose connection sets the next due time.
            if (impl.redirectAhead) {
                impl.redirectAhead = false;
                impl.headersDue.reset();
            } else if (code >= 200 || code < 100) {
                impl.status = static_cast<int>(code);
                impl.headersDone = true;
            }
        } else if (code >= 300 && code < 400 && IsLocation(line)) {
            if (!IsFollowedRedirect(code)) {
                // curl would follow any 3xx: this one is the final response, and the transfer ends here.
                impl.status = static_cast<int>(code);
                impl.headersDone = true;
                return 0;
            }
            impl.redirectAhead = true;
        }
        return size * count;
    }

    // Called once the connection of each hop stands, TLS handshake included, before its request
    // goes out: a hop back to plain HTTP sends nothing.
    static int OnConnected(void* self, char*, char*, int, int)
    {
        auto& impl = *static_cast<Impl*>(self);
        const char* scheme = nullptr;
        curl_easy_getinfo(impl.easy, CURLINFO_SCHEME, &scheme);
        const bool secure = scheme != nullptr && IsSecureScheme(scheme);
        if (IsDowngrade(impl.secureSoFar, secure)) {
            impl.downgraded = true;
            return CURL_PREREQFUNC_ABORT;
        }
        impl.secureSoFar = impl.secureSoFar || secure;
        impl.headersDue = std::chrono::steady_clock::now() + impl.session.options.limits.headers;
        return CURL_PREREQFUNC_OK;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& impl = *static_cast<Impl*>(self);
        const std::size_t n = size * count;
        if (n > impl.session.options.maxBodyBytes - impl.received) {
            impl.tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        if (impl.received == 0) impl.ReserveAnnouncedBody();
        impl.pending.append(data, n);
        impl.received += n;
        return n;
    }

    // Room for the body the headers announce, as far as the layer takes it, so that it is not
    // copied again as it grows.
    void ReserveAnnouncedBody()
    {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK || announced <= 0)
            return;
        pending.reserve(std::min(static_cast<std::size_t>(announced), session.options.maxBodyBytes));
    }

    [[noreturn]] void RaiseFailure() const
    {
        if (tooLarge) throw InternetError("the response body is larger than the layer accepts");
        if (downgraded) throw InternetError("a redirect leads from https back to http");
        throw InternetError(curl_easy_strerror(result));
    }

    void CollectResult()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(session.multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                finished = true;
                result = message->data.result;
            }
        }
    }

    // The longest the next wait may last: a slice, shortened to the time left for the headers.
    int WaitMs() const
    {
        if (headersDone || !headersDue) return kWaitSliceMs;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*headersDue - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw InternetError("no status line and headers in time");
        return static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), kWaitSliceMs));
    }

    // Drives the transfer until something new arrives, it ends, or interrupt is requested.
    void WaitForProgress(const std::stop_token& interrupt)
    {
        for (;;) {
            if (session.options.stop.stop_requested()) throw InternetError("the transfer was stopped");
            if (interrupt.stop_requested()) return;
            const std::size_t before = pending.size();
            const bool headersBefore = headersDone;
            int running = 0;
            if (const CURLMcode code = curl_multi_perform(session.multi, &running); code != CURLM_OK) {
                throw InternetError(curl_multi_strerror(code));
            }
            CollectResult();
            if (finished || headersDone != headersBefore || pending.size() != before) return;
            if (const CURLMcode code = curl_multi_poll(session.multi, nullptr, 0, WaitMs(), nullptr);
                code != CURLM_OK) {
                throw InternetError(curl_multi_strerror(code));
            }
        }
    }
};

Request::Request(Connection& connection, std::string_view object)
    : impl_(std::make_unique<Impl>(*connection.session_.impl_))
{
    Impl& impl = *impl_;
    if (impl.session.multi == nullptr || (impl.easy = curl_easy_init()) == nullptr) {
        throw InternetError("the internet library could not open a request");
    }
    const std::string url = (connection.secure_ ? "https://" : "http://") + connection.host_ + ":" +
                            std::to_string(connection.port_) + EncodeRequestTarget(object);
    CURL* easy = impl.easy;
    // Keeps "?&", dot segments and percent escapes of the object exactly as composed.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        throw InternetError("the URL is not one the HTTP layer can request");
    }
    // A redirect may lead to http or https, never to another scheme; OnConnected keeps it from
    // going back from https to http.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kRedirectSchemes);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The peer and its name are verified (libcurl's defaults), against the certificates OpenSSL's
    // variables name where they are set, as OpenSSL's own programs take them.
    if (const char* file = std::getenv("SSL_CERT_FILE")) curl_easy_setopt(easy, CURLOPT_CAINFO, file);
    if (const char* dir = std::getenv("SSL_CERT_DIR")) curl_easy_setopt(easy, CURLOPT_CAPATH, dir);
    const Limits& limits = impl.session.options.limits;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transfer.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &impl);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &impl);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl);
    impl.headers.push_back("User-Agent: " + impl.session.agent);
}

Request::~Request() = default;

bool Request::AddHeadersIfNew(std::string_view block)
{
    return ForEachHeaderLine(block, [this](std::string_view line) {
        const std::string_view name = HeaderName(line);
        const bool carried = std::any_of(impl_->headers.begin(), impl_->headers.end(),
                                         [&](const std::string& h) { return SameName(HeaderName(h), name); });
        if (!carried) impl_->headers.emplace_back(line);
    });
}

void Request::Send()
{
    Impl& impl = *impl_;
    for (const std::string& header : impl.headers) {
        curl_slist* list = curl_slist_append(impl.headerList, header.c_str());
        if (list == nullptr) throw InternetError("the request headers could not be stored");
        impl.headerList = list;
    }
    curl_easy_setopt(impl.easy, CURLOPT_HTTPHEADER, impl.headerList);
    if (curl_multi_add_handle(impl.session.multi, impl.easy) != CURLM_OK) {
        throw InternetError("the request could not be started");
    }
    impl.added = true;
    while (!impl.headersDone && !impl.finished) impl.WaitForProgress({});
    if (!impl.headersDone) impl.RaiseFailure();
}

int Request::StatusCode() const { return impl_->status; }

std::size_t Request::ReadLine(char* buffer, std::size_t maxCount, const std::stop_token& interrupt)
{
    Impl& impl = *impl_;
    if (maxCount == 0) return 0;
    if (!impl.added) throw InternetError("the request has not been sent");
    const std::size_t limit = maxCount - 1;
    // Registered only for a wait: most lines are read from what has already arrived.
    std::optional<std::stop_callback<WakeSession>> wake;
    for (;;) {
        const std::string_view unread = std::string_view(impl.pending).substr(impl.pos);
        const std::size_t lineFeed = unread.substr(0, limit).find('\n');
        if (lineFeed != std::string_view::npos || unread.size() >= limit || impl.finished ||
            interrupt.stop_requested()) {
            const std::size_t count =
                lineFeed != std::string_view::npos ? lineFeed + 1 : std::min(unread.size(), limit);
            if (count == 0 && impl.result != CURLE_OK) impl.RaiseFailure();
            std::memcpy(buffer, unread.data(), count);
            buffer[count] = '\0';
            impl.pos += count;
            return count;
        }
        impl.pending.erase(0, impl.pos);
        impl.pos = 0;
        if (!wake) wake.emplace(interrupt, WakeSession{impl.session.multi});
        impl.WaitForProgress(interrupt);
    }
}

}  // namespace http
