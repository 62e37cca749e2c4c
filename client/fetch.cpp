#include "client/fetch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

AnsiString replyText;

void ReleaseReplyText() { AnsiString().swap(replyText); }

namespace {

constexpr char kSessionAgent[] = "Session1";
// Added in add-if-new mode: the session's agent name stays the User-Agent.
constexpr std::string_view kHeaderBlock = "Accept: text/*\r\nUser-Agent: xxxx\r\n";
static_assert(kHeaderBlock.size() == 34);
constexpr std::size_t kReadBufferSize = 5024;
constexpr std::size_t kLineReadLimit = 5000;  // characters per read, the terminating NUL included

// One buffer serves every read of a call.
class BodyReader {
public:
    // Appends the body line by line; timedOut is asked after every read, and interrupt ends a read
    // in progress.
    template <typename TimedOut>
    void Read(http::Request& request, AnsiString& out, const std::stop_token& interrupt, TimedOut timedOut)
    {
        for (;;) {
            const std::size_t count = request.ReadLine(buffer_.data(), kLineReadLimit, interrupt);
            // The buffer's text is a C string: a zero byte drops the rest of its line, never more.
            // A read ends its characters with a NUL, so the string ends at the first zero among them
            // or right after them, and nothing before a read needs clearing.
            const void* zero = std::memchr(buffer_.data(), '\0', count);
            out.append(buffer_.data(), zero ? static_cast<const char*>(zero) - buffer_.data() : count);
            if (timedOut() || count == 0) return;
        }
    }

private:
    std::array<char, kReadBufferSize> buffer_{};
};

void SendWithHeaderBlock(http::Request& request)
{
    request.AddHeadersIfNew(kHeaderBlock);
    request.Send();
}

enum class AttemptEnd { complete, timedOut };

// One attempt; its request and connection are closed when it returns or raises.
AttemptEnd RunAttempt(http::Session& session, const http::Target& target, BodyReader& reader, AnsiString& out,
                      const FetchOptions& options)
{
    http::Connection connection(session, target);
    http::Request request(connection, target.object);
    SendWithHeaderBlock(request);
    if (request.StatusCode() != kSuccessStatus) return AttemptEnd::complete;

    const auto mark = std::make_shared<TimeoutMark>();
    StartReceiveWatchdog(mark, options.receiveDeadline, options.pause);
    reader.Read(request, out, mark->Interruption(), [&] { return mark->IsSet(); });
    // A mark set as the last read found the end of the body still counts.
    return mark->End() ? AttemptEnd::timedOut : AttemptEnd::complete;
}

}  // namespace

int FetchApiReply(const AnsiString& url, ui::OwnerWindow& owner, AnsiString& out, const FetchOptions& options)
{
    http::Session session(kSessionAgent, {.limits = options.limits, .maxBodyBytes = kMaxReplyBodyBytes, .stop = {}});
    const http::Target target = http::SplitUrl(url);
    out.clear();
    BodyReader reader;
    try {
        int timeouts = 0;
        while (RunAttempt(session, target, reader, out, options) == AttemptEnd::timedOut) {
            if (++timeouts == kAttempts) {
                owner.ShowErrorMessage(Ansi("データ受信できません"), Ansi("通信エラー"));
                return -2;
            }
            out.clear();  // the next attempt fetches the whole resource again
        }
        return 0;
    } catch (const http::InternetError&) {
        return -1;
    }
}

int FetchPage(const AnsiString& url, AnsiString& out, std::stop_token stop, const http::Limits& limits)
{
    http::Session session(kSessionAgent, {.limits = limits, .stop = std::move(stop)});
    // The fragment names a place in the page for the browser; it is not the server's.
    const http::Target target = http::SplitUrl(std::string_view(url).substr(0, url.find('#')));
    out.clear();
    try {
        http::Connection connection(session, target);
        http::Request request(connection, target.object);
        SendWithHeaderBlock(request);
        if (request.StatusCode() == kSuccessStatus) BodyReader().Read(request, out, {}, [] { return false; });
        return 0;
    } catch (const http::InternetError&) {
        return -1;
    }
}
