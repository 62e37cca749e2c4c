#include <gtest/gtest.h>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "client/fetch.h"
#include "client/request_url.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"
#include "tests/support/environment.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_socket.h"
#include "tests/support/tls_relay.h"

namespace {

using namespace std::chrono_literals;
using test::Response;
using test::ResponseHead;
using test::TestHttpServer;
using Exchange = TestHttpServer::Exchange;

// ---- URL split and the request target on the wire ----

struct SplitCase {
    const char* url;
    const char* host;  // nullptr: the URL cannot be split
    int port;
    const char* object;
    bool secure = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.url; }

class SplitUrlTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlTest, SplitsHostPortAndObject)
{
    const SplitCase& c = GetParam();
    const http::Target target = http::SplitUrl(c.url);
    if (c.host == nullptr) {
        EXPECT_FALSE(target.valid());
        return;
    }
    ASSERT_TRUE(target.valid());
    EXPECT_EQ(target.host, c.host);
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.object, c.object);
    EXPECT_EQ(target.secure, c.secure);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, SplitUrlTest,
    ::testing::Values(
        SplitCase{"http://example.test/page", "example.test", 80, "/page"},
        SplitCase{"http://127.0.0.1:18080/rws/3.0/rest?&version=2010-09-15", "127.0.0.1", 18080,
                  "/rws/3.0/rest?&version=2010-09-15"},
        SplitCase{"https://example.test/x", "example.test", 443, "/x", true},
        SplitCase{"HTTPS://example.test:8443?q", "example.test", 8443, "/?q", true},
        SplitCase{"HTTP://example.test:81", "example.test", 81, "/"},
        SplitCase{"http://example.test?q=1", "example.test", 80, "/?q=1"},
        SplitCase{"http://example.test:/x", "example.test", 80, "/x"},
        SplitCase{"http://user:pw@example.test:82/x", "example.test", 82, "/x"},
        SplitCase{"http://[::1]:83/x", "[::1]", 83, "/x"},
        SplitCase{"http://example.test/item/1/bid#bidlist", "example.test", 80, "/item/1/bid#bidlist"},
        SplitCase{"http://example.test#top", "example.test", 80, "/#top"},
        SplitCase{"http://example.test/a/./b/../c?x=a://b", "example.test", 80, "/a/./b/../c?x=a://b"},
        SplitCase{"example.test/x", nullptr, 0, nullptr}, SplitCase{"1http://example.test/x", nullptr, 0, nullptr},
        // Only http and https are spoken.
        SplitCase{"ftp://example.test/x", nullptr, 0, nullptr},
        SplitCase{"httpx://example.test/x", nullptr, 0, nullptr}, SplitCase{"http:///x", nullptr, 0, nullptr},
        SplitCase{"http://example.test:0/x", nullptr, 0, nullptr},
        SplitCase{"http://example.test:65536/x", nullptr, 0, nullptr},
        SplitCase{"http://example.test:8o/x", nullptr, 0, nullptr}, SplitCase{"http://[::1/x", nullptr, 0, nullptr},
        SplitCase{"http://[::1]x/", nullptr, 0, nullptr}));

TEST(EncodeRequestTargetTest, EncodesOnlyWhatMayNotStandRaw)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/rws/3.0/rest?&k=%2B&a=./..;[]{}|\"<>", "/rws/3.0/rest?&k=%2B&a=./..;[]{}|\"<>"},
        {"/code?itemCode=a b", "/code?itemCode=a%20b"},
        {"/x?c=1\r\nX-Injected: 1", "/x?c=1%0D%0AX-Injected:%201"},
        {std::string("\x01\x1f\x7f\x80\xff", 5) + std::string(1, '\0'), "%01%1F%7F%80%FF%00"},
        {"/\x81\x40", "/%81@"},
        {"/rws?&minItemPrice=100#&closedFlag=1", "/rws?&minItemPrice=100%23&closedFlag=1"},
    };
    for (const auto& [object, wire] : cases) EXPECT_EQ(http::EncodeRequestTarget(object), wire) << object;
}

// A redirect's Location against the address that answered it, as a browser resolves a link.
TEST(ResolveReferenceTest, ResolvesAgainstTheAnsweringAddress)
{
    const char* base = "http://a.test:81/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a.test:81/b/c/g"},
        {"./g/", "http://a.test:81/b/c/g/"},
        {"/g", "http://a.test:81/g"},
        {"//g.test/x", "http://g.test/x"},
        {"?y", "http://a.test:81/b/c/d;p?y"},
        {"g?y#s", "http://a.test:81/b/c/g?y"},
        {"#s", "http://a.test:81/b/c/d;p?q"},
        {"", "http://a.test:81/b/c/d;p?q"},
        {".", "http://a.test:81/b/c/"},
        {"..", "http://a.test:81/b/"},
        {"../g", "http://a.test:81/b/g"},
        {"../../../g", "http://a.test:81/g"},
        {"/./g/.././h", "http://a.test:81/h"},
        {"g/../../x?a=../b", "http://a.test:81/b/x?a=../b"},
        {"HTTPS://s.test/a/../b#f", "HTTPS://s.test/b"},
        {"ftp://f.test/x", "ftp://f.test/x"},
        {"file:///etc/hostname", "file:///etc/hostname"},
    };
    for (const auto& [reference, resolved] : cases) {
        EXPECT_EQ(http::ResolveReference(base, reference), resolved) << reference;
    }
    EXPECT_EQ(http::ResolveReference("http://a.test", "x"), "http://a.test/x");
    EXPECT_EQ(http::ResolveReference("http://a.test:81", "?y"), "http://a.test:81/?y");
    EXPECT_EQ(http::UrlScheme("HTTPS://s.test/"), "HTTPS");
    EXPECT_EQ(http::UrlScheme("/a:b"), "");
}

// ---- the request's line reads ----

// Reads the whole body with the given maximum count, checking that no read writes past it.
std::vector<std::string> ReadAllLines(const std::string& url, std::size_t maxCount, http::SessionOptions options = {})
{
    http::Session session("Session1", options);
    const http::Target target = http::SplitUrl(url);
    http::Connection connection(session, target);
    http::Request request(connection, target.object);
    request.Send();
    std::vector<std::string> reads;
    std::vector<char> buffer(maxCount + 16, '\x55');
    for (;;) {
        const std::size_t count = request.ReadLine(buffer.data(), maxCount);
        EXPECT_LT(count, maxCount);
        EXPECT_EQ(buffer[count], '\0');
        for (std::size_t i = maxCount; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '\x55') << "written past the buffer";
        if (count == 0) return reads;
        reads.emplace_back(buffer.data(), count);
    }
}

TEST(ReadLineTest, DeliversUpToLineFeedOrLimitOrEnd)
{
    const std::string longLine(12000, 'a');
    struct {
        std::size_t maxCount;
        std::string body;
        std::vector<std::string> reads;
    } const cases[] = {
        {5000,
         "ab\n" + longLine + "\n\nh",
         {"ab\n", longLine.substr(0, 4999), longLine.substr(0, 4999), longLine.substr(0, 2002) + "\n", "\n", "h"}},
        {4, "ab\ncdefg\n\nh", {"ab\n", "cde", "fg\n", "\n", "h"}},
    };
    for (const auto& c : cases) {
        TestHttpServer server([&](Exchange& e) { e.Send(Response(200, c.body)); });
        EXPECT_EQ(ReadAllLines(server.Url("/"), c.maxCount), c.reads) << "maxCount " << c.maxCount;
    }
}

TEST(ReadLineTest, BodyPastTheLayersLimitFails)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, std::string(100000, 'x'))); });
    http::SessionOptions options;
    options.maxBodyBytes = 1000;
    EXPECT_THROW(ReadAllLines(server.Url("/"), 5000, options), http::InternetError);
}

TEST(ReadLineTest, StalledTransferEndsAtTheLowSpeedLimit)
{
    TestHttpServer server([](Exchange& e) {
        e.Send(ResponseHead(200, 100));
        e.WaitForClientClose(30s);
    });
    http::SessionOptions options;
    options.limits.lowSpeedTime = 1s;
    EXPECT_THROW(ReadAllLines(server.Url("/"), 5000, options), http::InternetError);
}

TEST(AddHeadersIfNewTest, KeepsHeadersTheRequestCarries)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "")); });
    http::Session session("Session1");
    const http::Target target = http::SplitUrl(server.Url("/"));
    http::Connection connection(session, target);
    http::Request request(connection, target.object);
    EXPECT_TRUE(request.AddHeadersIfNew("Accept: text/*\r\nuser-agent: xxxx\r\n"));
    EXPECT_FALSE(request.AddHeadersIfNew("X-First: 1\r\nno name here\r\n"));
    EXPECT_TRUE(request.AddHeadersIfNew("X-First: 2\nX-Second: 3"));
    request.Send();
    const std::string head = server.Requests().at(0);
    EXPECT_NE(head.find("\r\nUser-Agent: Session1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nAccept: text/*\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nX-First: 1\r\nX-Second: 3\r\n"), std::string::npos) << head;
    for (const char* absent : {"xxxx", "*/*", "X-First: 2", "no name"})
        EXPECT_EQ(head.find(absent), std::string::npos) << head;
}

// ---- the fetches ----

// Records the message boxes that a fetch shows.
class RecordingOwner : public ui::OwnerWindow {
public:
    void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) override
    {
        messages.emplace_back(text, caption);
    }
    std::vector<std::pair<AnsiString, AnsiString>> messages;
};

// Stands in for the watchdogs' sleep: the n-th watchdog started (0 first) wakes only when the test
// fires it, or when the test ends.
class WatchdogGate {
public:
    Pause AsPause(const std::shared_ptr<WatchdogGate>& self)
    {
        return [self](std::chrono::milliseconds deadline) { self->Wait(deadline); };
    }
    void Fire(int n)
    {
        std::lock_guard lock(mutex_);
        fired_.insert(n);
        changed_.notify_all();
    }
    void FireAll()
    {
        std::lock_guard lock(mutex_);
        allFired_ = true;
        changed_.notify_all();
    }
    // Waits until count watchdogs have begun their pause: numbering follows the order in which
    // they begin, which the test fixes this way where attempts do not wait for their watchdogs.
    void WaitStarted(int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return static_cast<int>(deadlines_.size()) >= count; });
    }
    // Waits until the n-th watchdog's pause has returned, so that it is about to mark its attempt.
    void WaitWoken(int n)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return woken_.count(n) != 0; });
    }
    std::vector<std::chrono::milliseconds> deadlines()
    {
        std::lock_guard lock(mutex_);
        return deadlines_;
    }

private:
    void Wait(std::chrono::milliseconds deadline)
    {
        std::unique_lock lock(mutex_);
        const int n = static_cast<int>(deadlines_.size());
        deadlines_.push_back(deadline);
        changed_.notify_all();
        changed_.wait(lock, [&] { return allFired_ || fired_.count(n) != 0; });
        woken_.insert(n);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::chrono::milliseconds> deadlines_;
    std::set<int> fired_;
    std::set<int> woken_;
    bool allFired_ = false;
};

// The server's side of an attempt that never finishes in time: a first line, then the watchdog of
// the attempt fires, then lines keep coming until the client gives up.
void SlowBody(Exchange& e, WatchdogGate& gate, int watchdog)
{
    e.Send(ResponseHead(200, std::nullopt) + "attempt " + std::to_string(e.index()) + "\n");
    gate.Fire(watchdog);
    while (e.Send("more\n") && !e.WaitForClientClose(1ms)) {}
}

// A pause that gives another thread (the watchdog that was just fired, the client's next read)
// time to get where the script needs it; outcomes do not hang on it.
constexpr auto kSettle = 100ms;

class FetchTest : public ::testing::Test {
protected:
    ~FetchTest() override { gate_->FireAll(); }

    FetchOptions Options() { return {kReceiveDeadline, gate_->AsPause(gate_), {}}; }
    // No pause: the watchdogs wait on the real clock, for the given deadline only.
    static FetchOptions RealClock(std::chrono::milliseconds deadline) { return {deadline, {}, {}}; }

    std::shared_ptr<WatchdogGate> gate_ = std::make_shared<WatchdogGate>();
    RecordingOwner owner_;
};

// Attempts whose reading the deadline cuts short.
class DeadlineTest : public FetchTest {};

struct ReplyCase {
    const char* name;
    std::string wire;  // all the server sends before it closes
    int result;
    std::string text;
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class FetchReplyTest : public FetchTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(FetchReplyTest, BothFetchesGiveResultAndText)
{
    const ReplyCase& c = GetParam();
    TestHttpServer server([&](Exchange& e) { e.Send(c.wire); });
    AnsiString text = "left from before";
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(owner_.messages.empty());
    EXPECT_EQ(server.Requests().size(), 1u) << "one attempt only";

    text = "left from before";
    EXPECT_EQ(FetchPage(server.Url("/page"), text), c.result);
    EXPECT_EQ(text, c.text);
}

const std::string kLongLine(12000, 'L');

// The text with each "@" made a zero byte.
std::string Nul(std::string text)
{
    std::replace(text.begin(), text.end(), '@', '\0');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FetchReplyTest,
    ::testing::Values(
        ReplyCase{"EmptyBody", Response(200, ""), 0, ""},
        ReplyCase{"Body", Response(200, "<a>\n<b>x</b>\n</a>"), 0, "<a>\n<b>x</b>\n</a>"},
        ReplyCase{"NotFoundIsNotRead", Response(404, "<html>missing</html>\n"), 0, ""},
        ReplyCase{"ServerErrorIsNotRead", Response(500, "oops\n"), 0, ""},
        ReplyCase{"LongLineAppendedWhole", Response(200, kLongLine + "\nend\n"), 0, kLongLine + "\nend\n"},
        ReplyCase{"RawBytesKept", Response(200, "a\r\n\x01\xff\x80\n"), 0, "a\r\n\x01\xff\x80\n"},
        // Each read's text ends at its first zero byte: the rest of that line is lost, no more.
        ReplyCase{"ZeroByteEarly", Response(200, Nul("<a>\n@<b>x</b>\n</a>")), 0, "<a>\n</a>"},
        ReplyCase{"ZeroByteLate", Response(200, Nul("<a>\n<b>x</b>@junk\n</a>\n")), 0, "<a>\n<b>x</b></a>\n"},
        ReplyCase{"ZeroByteAtALinesEnd", Response(200, Nul("one@\ntwo\n")), 0, "onetwo\n"},
        ReplyCase{"SeveralZeroBytes", Response(200, Nul("a@b@c\nd\n@\ne@@\nf@")), 0, "ad\nef"},
        ReplyCase{"ZeroByteInALongLineSpoilsOneReadOfIt",
                  Response(200, Nul(std::string(100, 'L') + "@" + std::string(4898, 'x') + kLongLine + "\nend\n")), 0,
                  std::string(100, 'L') + kLongLine + "\nend\n"},
        ReplyCase{"CloseEndsBodyWithoutLength", ResponseHead(200, std::nullopt) + "x\ny", 0, "x\ny"},
        ReplyCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab\ncd\r\n0\r\n\r\n", 0,
                  "ab\ncd"},
        ReplyCase{"BreakMidBodyKeepsLinesRead", ResponseHead(200, 1000) + "line1\nline2\n", -1, "line1\nline2\n"},
        ReplyCase{"StopsMidLine", ResponseHead(200, 1000) + "line1\nli", -1, "line1\nli"},
        // An interim response is passed over: the final one gives the status and the body.
        ReplyCase{"ContinueThenOk", "HTTP/1.1 100 Continue\r\n\r\n" + Response(200, "body\n"), 0, "body\n"},
        ReplyCase{"EarlyHintsThenNotFound",
                  "HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n" + Response(404, "gone\n"), 0, ""},
        ReplyCase{"InterimOnly", "HTTP/1.1 100 Continue\r\n\r\n", -1, ""},
        ReplyCase{"Garbage", "\x01\x02 garbage\r\n\r\n<html>", -1, ""},
        ReplyCase{"NoStatusLine", "Content-Length: 2\r\n\r\nhi", -1, ""}, ReplyCase{"NothingAtAll", "", -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

int RefusedPort()
{
    return test::Socket::Listen(0, 1).LocalPort();  // closed at once: nothing listens there now
}

TEST_F(FetchTest, UnreachableServerFailsWithoutMessage)
{
    const std::string urls[] = {
        "http://kobanto-test.invalid/rws",  // reserved: never resolves
        "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/rws",
        "no scheme/rws",
    };
    for (const std::string& url : urls) {
        AnsiString text = "left from before";
        EXPECT_EQ(FetchApiReply(url, owner_, text, Options()), -1) << url.substr(0, 60);
        EXPECT_EQ(text, "");
        text = "left from before";
        EXPECT_EQ(FetchPage(url, text), -1) << url.substr(0, 60);
        EXPECT_EQ(text, "");
    }
    EXPECT_TRUE(owner_.messages.empty());
}

TEST_F(FetchTest, UrlTooLongForTheLayerFailsBeforeSending)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "ok")); });
    const std::string url = server.Url("/" + std::string(9'000'000, 'x'));
    AnsiString text;
    EXPECT_EQ(FetchApiReply(url, owner_, text, Options()), -1);
    EXPECT_EQ(FetchPage(url, text), -1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(FetchTest, RequestOnTheWireKeepsObjectAndAddsHeaderBlock)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "ok")); });
    const std::string object = "/rws/3.0/rest?&version=2010-09-15&hits=15&keyword=%E6%99%82&sort=%2BitemPrice";
    AnsiString text;
    ASSERT_EQ(FetchApiReply(server.Url(object), owner_, text, Options()), 0);
    const std::string head = server.Requests().at(0);
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET " + object + " HTTP/1.1");
    EXPECT_NE(head.find("\r\nAccept: text/*\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: Session1\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("Accept: */*"), std::string::npos) << head;
}

TEST_F(FetchTest, TypedItemCodeReachesTheServerEncoded)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "ok")); });
    AnsiString url = ComposeItemCodeUrl(AnsiString("ab c\r\nX-Injected: 1 ") + Ansi("時"));
    url.replace(0, ("http://" + clientSettings().apiHost).size(), server.Url(""));
    AnsiString text;
    ASSERT_EQ(FetchApiReply(url, owner_, text, Options()), 0);
    const std::string head = server.Requests().at(0);
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    EXPECT_TRUE(requestLine.ends_with("&itemCode=ab%20c%0D%0AX-Injected%3A%201%20%8E%9E HTTP/1.1")) << requestLine;
    EXPECT_EQ(head.find("\nX-Injected"), std::string::npos) << head;
}

// A page address is asked for as a browser would, without its fragment; in a composed API
// request a "#" is typed data and goes out encoded, never cutting the request short.
TEST_F(FetchTest, PageLeavesItsFragmentOutWhileTheApiRequestEncodesTheHash)
{
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "bids")); });
    AnsiString text;
    ASSERT_EQ(FetchPage(server.Url("/item/123/bid#bidlist"), text), 0);
    EXPECT_EQ(text, "bids");
    ASSERT_EQ(FetchApiReply(server.Url("/rws?&minItemPrice=100#&maxItemPrice=2"), owner_, text, Options()), 0);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_TRUE(server.Requests()[0].starts_with("GET /item/123/bid HTTP/1.1\r\n")) << server.Requests()[0];
    EXPECT_TRUE(server.Requests()[1].starts_with("GET /rws?&minItemPrice=100%23&maxItemPrice=2 HTTP/1.1\r\n"))
        << server.Requests()[1];
}

TEST_F(FetchTest, EndlessHeadersFail)
{
    TestHttpServer server([](Exchange& e) {
        e.Send("HTTP/1.1 200 OK\r\n");
        while (e.Send("X-Padding: " + std::string(200, 'p') + "\r\n") && !e.WaitForClientClose(0ms)) {}
    });
    FetchOptions options = Options();
#ifdef _WIN32
    options.limits.connect = options.limits.headers = 300ms;  // WinINet bounds no header block: the limits end it
#endif
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, options), -1);
    EXPECT_EQ(FetchPage(server.Url("/page"), text, {}, options.limits), -1);
    EXPECT_TRUE(owner_.messages.empty());
}

// Sets an environment variable for the test's duration.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        test::SetEnvironment(name, value);
    }
    ~ScopedEnv()
    {
        if (old_) {
            test::SetEnvironment(name_, old_->c_str());
        } else {
            test::UnsetEnvironment(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(FetchTest, ProxyFromTheEnvironmentGetsTheWholeUrl)
{
#ifdef _WIN32
    GTEST_SKIP() << "WinINet takes the proxy from the system's settings, never from the environment";
#endif
    TestHttpServer proxy([](Exchange& e) { e.Send(Response(200, "via proxy")); });
    const ScopedEnv httpProxy("http_proxy", proxy.Url("").c_str());
    const ScopedEnv noProxy("no_proxy", "");
    AnsiString text;
    ASSERT_EQ(FetchPage("http://auction.example.test/item/1?&a=%2B b", text), 0);
    EXPECT_EQ(text, "via proxy");
    EXPECT_TRUE(proxy.Requests().at(0).starts_with("GET http://auction.example.test/item/1?&a=%2B%20b HTTP/1.1\r\n"))
        << proxy.Requests().at(0);
}

TEST_F(FetchTest, UrlWithoutPortGoesToPort80)
{
    std::unique_ptr<TestHttpServer> server;
    try {
        server = std::make_unique<TestHttpServer>([](Exchange& e) { e.Send(Response(200, "on 80")); }, 80);
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "port 80 cannot be listened on here: " << error.what();
    }
    AnsiString text;
    EXPECT_EQ(FetchApiReply("http://127.0.0.1/rws", owner_, text, Options()), 0);
    EXPECT_EQ(text, "on 80");
}

TEST_F(DeadlineTest, FiveSlowAttemptsShowTheMessageOnceAndKeepTheLastText)
{
    TestHttpServer server([&](Exchange& e) { SlowBody(e, *gate_, e.index()); });
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), -2);
    EXPECT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(gate_->deadlines(), std::vector(5, kReceiveDeadline));
    ASSERT_EQ(owner_.messages.size(), 1u);
    EXPECT_EQ(owner_.messages[0].first, Ansi("データ受信できません"));
    EXPECT_EQ(owner_.messages[0].second, Ansi("通信エラー"));
    EXPECT_TRUE(text.starts_with("attempt 4\n")) << text.substr(0, 40);
    for (const char* earlier : {"attempt 0", "attempt 1", "attempt 2", "attempt 3"}) {
        EXPECT_EQ(text.find(earlier), AnsiString::npos);
    }
}

TEST_F(DeadlineTest, SlowThenFastGivesExactlyTheSecondBody)
{
    TestHttpServer server([&](Exchange& e) {
        if (e.index() == 0) {
            SlowBody(e, *gate_, 0);
        } else {
            e.Send(Response(200, "<second/>\n"));
        }
    });
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), 0);
    EXPECT_EQ(text, "<second/>\n");
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_TRUE(owner_.messages.empty());
}

TEST_F(DeadlineTest, DeadlinePassingAsTheLastReadEndsStillTimesOut)
{
    TestHttpServer server([&](Exchange& e) {
        if (e.index() == 0) {
            e.Send(ResponseHead(200, std::nullopt) + "first\n");
            e.WaitForClientClose(kSettle);  // the client reads the line and waits for more
            gate_->Fire(0);
            gate_->WaitWoken(0);
            e.WaitForClientClose(kSettle);  // the watchdog marks the attempt
        } else {                            // closing ended the first body
            e.Send(Response(200, "second\n"));
        }
    });
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), 0);
    EXPECT_EQ(text, "second\n");
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(DeadlineTest, WatchdogOfAnEarlierFetchDoesNotCutTheNextShort)
{
    TestHttpServer server([&](Exchange& e) {
        if (e.index() == 0) {
            e.Send(Response(200, "one\n"));
        } else if (e.index() == 1) {
            e.Send(ResponseHead(200, std::nullopt) + "two-a\n");
            gate_->Fire(0);  // the first fetch's watchdog wakes during the second's reading
            gate_->WaitWoken(0);
            e.WaitForClientClose(kSettle);
            e.Send("two-b\n");
        } else {
            e.Send(Response(200, "retried\n"));
        }
    });
    AnsiString first, second;
    ASSERT_EQ(FetchApiReply(server.Url("/rws"), owner_, first, Options()), 0);
    gate_->WaitStarted(1);  // the first fetch's watchdog is 0
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, second, Options()), 0);
    EXPECT_EQ(first, "one\n");
    EXPECT_EQ(second, "two-a\ntwo-b\n");
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(DeadlineTest, WatchdogStillWaitingDoesNotHoldUpTheNextFetch)
{
    // The first fetch's watchdog waits on, in an injected pause or for a deadline far off but
    // before the second's; the second's pause must begin at once all the same.
    for (const bool firstPauses : {true, false}) {
        SCOPED_TRACE(firstPauses ? "first in a pause" : "first on the real clock");
        const auto gate = std::make_shared<WatchdogGate>();
        const int secondWatchdog = firstPauses ? 1 : 0;
        TestHttpServer server([&](Exchange& e) {
            if (e.index() == 0) {
                e.Send(Response(200, "one\n"));
            } else if (e.index() == 1) {
                e.Send(ResponseHead(200, std::nullopt) + "slow\n");
                gate->Fire(secondWatchdog);
                gate->WaitWoken(secondWatchdog);
                e.WaitForClientClose(kSettle);  // the watchdog marks the attempt
                e.Send("late\n");
            } else {
                e.Send(Response(200, "retried\n"));
            }
        });
        const FetchOptions paused{24h, gate->AsPause(gate), {}};
        AnsiString first, second;
        ASSERT_EQ(FetchApiReply(server.Url("/rws"), owner_, first, firstPauses ? paused : RealClock(1h)), 0);
        gate->WaitStarted(firstPauses ? 1 : 0);
        EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, second, paused), 0);
        EXPECT_EQ(second, "retried\n") << "the second fetch's watchdog waited for the first's thread";
        EXPECT_EQ(server.Requests().size(), 3u);
        gate->FireAll();
    }
}

TEST_F(FetchTest, WatchdogOfAQuickAttemptFreesItsThreadForTheNext)
{
    TestHttpServer server([](Exchange& e) {
        e.Send(ResponseHead(200, std::nullopt) + "<a>\n");
        e.WaitForClientClose(kSettle);  // a reused thread that marked this attempt would cut it here
        e.Send("</a>\n");
    });
    const FetchOptions realClock = RealClock(24h);
    AnsiString text;
    ASSERT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, realClock), 0);
    const std::size_t threads = ReceiveWatchdogThreads();
    for (int fetch = 1; fetch < 4; ++fetch) {
        EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, realClock), 0);
        EXPECT_EQ(text, "<a>\n</a>\n");
    }
    EXPECT_EQ(ReceiveWatchdogThreads(), threads) << "each fetch started a thread of its own";
    EXPECT_EQ(server.Requests().size(), 4u);
    EXPECT_TRUE(owner_.messages.empty());
}

TEST_F(DeadlineTest, RealClockDeadlineMarksSlowAttemptsBehindEndedWatchdogs)
{
    // The slow body ends after some seconds: a deadline that never fires shows as a fetch that succeeds.
    TestHttpServer server([](Exchange& e) {
        if (e.request().starts_with("GET /quick ")) {
            e.Send(Response(200, "quick\n"));
            return;
        }
        e.Send(ResponseHead(200, std::nullopt) + "slow\n");
        for (int line = 0; line < 5000 && e.Send("more\n") && !e.WaitForClientClose(1ms); ++line) {}
    });
    const std::size_t threadsBefore = ReceiveWatchdogThreads();
    AnsiString text;
    // Their watchdogs wait on after the fetches: the first past the slow fetch's deadlines, the
    // second short of them.
    ASSERT_EQ(FetchApiReply(server.Url("/quick"), owner_, text, RealClock(24h)), 0);
    ASSERT_EQ(FetchApiReply(server.Url("/quick"), owner_, text, RealClock(50ms)), 0);
    EXPECT_EQ(FetchApiReply(server.Url("/slow"), owner_, text, RealClock(50ms)), -2);
    std::size_t slowRequests = 0;
    for (const std::string& head : server.Requests()) slowRequests += head.starts_with("GET /slow ");
    EXPECT_EQ(slowRequests, 5u);
    EXPECT_EQ(owner_.messages.size(), 1u);
    EXPECT_LE(ReceiveWatchdogThreads(), threadsBefore + 2) << "a timed-out attempt kept its thread from the next";
}

TEST(TimeoutMarkTest, WatchdogChangesNothingOnceItsAttemptHasEnded)
{
    auto late = std::make_shared<TimeoutMark>();
    EXPECT_FALSE(late->End());
    ReceiveWatchdog(late, 0ms, {});
    EXPECT_FALSE(late->IsSet());

    auto inTime = std::make_shared<TimeoutMark>();
    ReceiveWatchdog(inTime, 0ms, {});
    EXPECT_TRUE(inTime->IsSet());
    EXPECT_TRUE(inTime->End());
}

// An API reply body is taken up to its cap and no further: a longer one fails as soon as it
// passes the cap, with no more than the cap kept.
TEST_F(FetchTest, ApiReplyBodyUpToItsCap)
{
    for (const std::size_t size : {kMaxReplyBodyBytes, kMaxReplyBodyBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string line = std::string(999, 'b') + "\n";
        std::string body;
        body.reserve(size);
        while (body.size() < size) body += line.substr(0, size - body.size());
        TestHttpServer server([&](Exchange& e) { e.Send(Response(200, body)); });
        AnsiString text;
        const int result = FetchApiReply(server.Url("/rws"), owner_, text, Options());
        if (size <= kMaxReplyBodyBytes) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(text, body);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_LE(text.size(), kMaxReplyBodyBytes);
        }
    }
    EXPECT_TRUE(owner_.messages.empty());
}

// ---- redirects ----

// A redirect response with a short body of its own; no Location header where location is empty.
std::string Redirect(int status, std::string_view location)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Redirect\r\n";
    if (!location.empty()) head += "Location: " + std::string(location) + "\r\n";
    return head + "Content-Length: 6\r\nConnection: close\r\n\r\nmoved\n";
}

// "GET /x HTTP/1.1\r\n..." gives "GET /x".
std::string RequestLine(const std::string& head) { return head.substr(0, head.find(" HTTP/1.1\r\n")); }

// Serves each request with reply(target); "{port}" in a reply stands for the server's own port.
class RedirectServer {
public:
    using Reply = std::function<std::string(std::string_view target)>;
    explicit RedirectServer(Reply reply)
        : server_([this, reply = std::move(reply)](Exchange& e) {
              const std::string line = RequestLine(e.request());
              std::string wire = reply(std::string_view(line).substr(line.find(' ') + 1));
              for (std::size_t at; (at = wire.find("{port}")) != std::string::npos;)
                  wire.replace(at, 6, std::to_string(server_.port()));
              e.Send(wire);
          })
    {
    }
    std::string Url(std::string_view object) const { return server_.Url(object); }
    std::uint16_t port() const { return server_.port(); }
    std::vector<std::string> RequestLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& head : server_.Requests()) lines.push_back(RequestLine(head));
        return lines;
    }
    std::vector<std::string> Requests() const { return server_.Requests(); }

private:
    TestHttpServer server_;
};

// /hop/0 to /hop/<last> redirect each to the next; /hop/<last> gives the page.
RedirectServer::Reply Hops(int last, int status = 302)
{
    return [=](std::string_view target) {
        const int hop = std::stoi(std::string(target.substr(std::string_view("/hop/").size())));
        if (hop == last) return Response(200, "arrived\n");
        return Redirect(status, "/hop/" + std::to_string(hop + 1));
    };
}

std::vector<std::string> HopLines(int count)
{
    std::vector<std::string> lines;
    for (int hop = 0; hop < count; ++hop) lines.push_back("GET /hop/" + std::to_string(hop));
    return lines;
}

// One redirect from /start to location; /final and /dir/other/final give the page, the rest 404.
RedirectServer::Reply Once(int status, std::string location)
{
    return [=](std::string_view target) {
        if (target == "/start" || target == "/dir/sub/start") return Redirect(status, location);
        if (target == "/final" || target == "/dir/other/final?x=1") return Response(200, "final\n");
        return Response(404, "gone\n");
    };
}

struct RedirectCase {
    const char* name;
    RedirectServer::Reply reply;
    std::string object;  // asked for first
    int result;
    std::string text;
    std::vector<std::string> requestLines;  // what the server saw, in order
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectTest : public FetchTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectTest, BothFetchesFollowAsThePlatformDoes)
{
    const RedirectCase& c = GetParam();
    for (const bool api : {true, false}) {
        SCOPED_TRACE(api ? "FetchApiReply" : "FetchPage");
        const RedirectServer server(c.reply);
        AnsiString text = "left from before";
        const int result =
            api ? FetchApiReply(server.Url(c.object), owner_, text, Options()) : FetchPage(server.Url(c.object), text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(server.RequestLines(), c.requestLines);
        for (const std::string& head : server.Requests()) {
            EXPECT_NE(head.find("\r\nAccept: text/*\r\n"), std::string::npos) << head;
            EXPECT_NE(head.find("\r\nUser-Agent: Session1\r\n"), std::string::npos) << head;
            EXPECT_EQ(head.find("\r\nReferer:"), std::string::npos) << head;
        }
    }
    EXPECT_TRUE(owner_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTest,
    ::testing::Values(
        RedirectCase{"MovedPermanently", Once(301, "/final"), "/start", 0, "final\n", {"GET /start", "GET /final"}},
        RedirectCase{"Found", Once(302, "/final"), "/start", 0, "final\n", {"GET /start", "GET /final"}},
        RedirectCase{
            "SeeOtherAfterGetStaysGet", Once(303, "/final"), "/start", 0, "final\n", {"GET /start", "GET /final"}},
        RedirectCase{"TemporaryRedirect", Once(307, "/final"), "/start", 0, "final\n", {"GET /start", "GET /final"}},
        RedirectCase{"PermanentRedirect", Once(308, "/final"), "/start", 0, "final\n", {"GET /start", "GET /final"}},
        RedirectCase{"AbsoluteLocation",
                     Once(302, "http://127.0.0.1:{port}/final"),
                     "/start",
                     0,
                     "final\n",
                     {"GET /start", "GET /final"}},
        RedirectCase{"RelativeLocation",
                     Once(302, "../other/final?x=1"),
                     "/dir/sub/start",
                     0,
                     "final\n",
                     {"GET /dir/sub/start", "GET /dir/other/final?x=1"}},
        RedirectCase{
            "FinalStatusIsTheLastReplys", Once(301, "/elsewhere"), "/start", 0, "", {"GET /start", "GET /elsewhere"}},
        RedirectCase{"TenHops", Hops(10), "/hop/0", 0, "arrived\n", HopLines(11)},
        RedirectCase{"TenHopsOfEveryKind", Hops(10, 308), "/hop/0", 0, "arrived\n", HopLines(11)},
        RedirectCase{"EleventhHopFails", Hops(11), "/hop/0", -1, "", HopLines(11)},
        RedirectCase{"LoopFails", [](std::string_view) { return Redirect(302, "/loop"); }, "/loop", -1, "",
                     std::vector<std::string>(11, "GET /loop")},
        // Only the five redirect statuses are followed; any other reply is the final one.
        RedirectCase{"MultipleChoicesIsFinal", Once(300, "/final"), "/start", 0, "", {"GET /start"}},
        RedirectCase{"UseProxyIsFinal", Once(305, "/final"), "/start", 0, "", {"GET /start"}},
        RedirectCase{"MovedWithoutLocationIsFinal", Once(301, ""), "/start", 0, "", {"GET /start"}},
        RedirectCase{"LocationOnAnOkIsNotFollowed",
                     [](std::string_view target) {
                         return target == "/start" ? "HTTP/1.1 200 OK\r\nLocation: /final\r\nContent-Length: "
                                                     "5\r\nConnection: close\r\n\r\nhere\n"
                                                   : Response(200, "final\n");
                     },
                     "/start",
                     0,
                     "here\n",
                     {"GET /start"}},
        // The way leads to http or https only.
        RedirectCase{"ToFtpFails", Once(302, "ftp://127.0.0.1:{port}/final"), "/start", -1, "", {"GET /start"}},
        RedirectCase{"ToFileFails", Once(301, "file:///etc/hostname"), "/start", -1, "", {"GET /start"}},
        RedirectCase{
            "ToUnknownSchemeFails", Once(307, "gopher://127.0.0.1:{port}/final"), "/start", -1, "", {"GET /start"}}),
    [](const auto& info) { return std::string(info.param.name); });

// curl would follow any 3xx that names a Location: those the platform does not follow end the
// request at their head, and no page of their Location is ever read as theirs.
TEST(RequestTest, RedirectThatIsNotFollowedEndsAtItsHead)
{
    for (const int status : {300, 304, 305, 306}) {
        SCOPED_TRACE(status);
        const RedirectServer server(Once(status, "/final"));
        http::Session session("Session1");
        const http::Target target = http::SplitUrl(server.Url("/start"));
        http::Connection connection(session, target);
        http::Request request(connection, target.object);
        request.Send();
        EXPECT_EQ(request.StatusCode(), status);
        std::array<char, 100> buffer{};
        try {
            while (request.ReadLine(buffer.data(), buffer.size()) != 0) ADD_FAILURE() << buffer.data();
        } catch (const http::InternetError&) {
        }
        EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /start"});
    }
}

TEST_F(FetchTest, HopToAnotherServerCarriesTheHeaderBlock)
{
    const RedirectServer other([](std::string_view) { return Response(200, "other\n"); });
    const RedirectServer first([&](std::string_view) { return Redirect(301, other.Url("/page")); });
    AnsiString text;
    ASSERT_EQ(FetchPage(first.Url("/start"), text), 0);
    EXPECT_EQ(text, "other\n");
    ASSERT_EQ(other.Requests().size(), 1u);
    const std::string head = other.Requests()[0];
    EXPECT_TRUE(head.starts_with("GET /page HTTP/1.1\r\n")) << head;
    EXPECT_NE(head.find("\r\nAccept: text/*\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: Session1\r\n"), std::string::npos) << head;
}

// The fetches keep no cookies: one that a redirect or a page sets goes back neither with the next
// hop nor with a later fetch, nor does a later fetch bring one back from where the first kept it.
TEST_F(FetchTest, CookiesTheServerSetsAreNeverSentBack)
{
    const RedirectServer server([](std::string_view target) {
        const std::string cookie = "Set-Cookie: session=" + std::string(target.substr(1)) + "; Path=/\r\n";
        if (target == "/start")
            return "HTTP/1.1 302 Found\r\nLocation: /page\r\n" + cookie +
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
        return "HTTP/1.1 200 OK\r\n" + cookie + "Content-Length: 5\r\nConnection: close\r\n\r\npage\n";
    });
    AnsiString text;
    ASSERT_EQ(FetchApiReply(server.Url("/start"), owner_, text, Options()), 0);
    EXPECT_EQ(text, "page\n");
    ASSERT_EQ(FetchPage(server.Url("/start"), text), 0);
    ASSERT_EQ(FetchApiReply(server.Url("/page"), owner_, text, Options()), 0);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    for (std::string head : requests) {
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(head.find("\ncookie:"), std::string::npos) << head;
    }
}

#ifdef _WIN32
// WinINet keeps what it fetches in the user's internet cache unless told not to: nothing that the
// fetches read, the polls' pages every 15 seconds included, is written there. The body is one that
// no other fetch gives, so a file of the cache that holds it holds it from here.
TEST_F(FetchTest, NothingFetchedLandsInTheInternetCache)
{
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_NE(localAppData, nullptr);
    const std::filesystem::path cache = std::filesystem::path(localAppData) / "Microsoft" / "Windows" / "INetCache";
    const std::string body =
        "fetched " + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n";
    TestHttpServer server([&](Exchange& e) { e.Send(Response(200, body)); });
    AnsiString text;
    ASSERT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), 0);
    ASSERT_EQ(FetchPage(server.Url("/item"), text), 0);
    EXPECT_EQ(text, body);
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(content.find(body), std::string::npos) << entry.path().string();
    }
}
#endif

// The listener is a POSIX one; on Windows the https hop is WinINet's own.
#ifndef _WIN32
// A listener that takes one connection and keeps its first bytes.
class FirstBytes {
public:
    FirstBytes()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::system_error(errno, std::generic_category(), "listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            std::string bytes;
            if (const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) {
                char chunk[16];
                const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
                if (got > 0) bytes.assign(chunk, static_cast<std::size_t>(got));
                close(fd);  // no handshake: the client's TLS fails
            }
            bytes_.set_value(std::move(bytes));
        });
    }
    ~FirstBytes()
    {
        shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
        thread_.join();
        close(listener_);
    }
    FirstBytes(const FirstBytes&) = delete;
    FirstBytes& operator=(const FirstBytes&) = delete;

    int port() const { return port_; }
    // What the connection brought, once it is over; empty when none came.
    std::string Bytes()
    {
        if (received_.wait_for(10s) != std::future_status::ready) return {};
        return received_.get();
    }

private:
    int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port_ = 0;
    std::promise<std::string> bytes_;
    std::future<std::string> received_ = bytes_.get_future();
    std::thread thread_;
};

// An https hop is made over TLS, never as plain HTTP to the https address.
TEST_F(FetchTest, HopToHttpsSpeaksTls)
{
    FirstBytes tlsPort;
    const RedirectServer server(Once(302, "https://127.0.0.1:" + std::to_string(tlsPort.port()) + "/final"));
    AnsiString text;
    EXPECT_EQ(FetchPage(server.Url("/start"), text), -1);
    EXPECT_EQ(text, "");
    const std::string first = tlsPort.Bytes();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], '\x16') << "a TLS handshake record";
}
#endif

// ---- https ----

struct CertificateCase {
    const char* name;
    test::ServerCertificate certificate;
    bool accepted;
};

void PrintTo(const CertificateCase& c, std::ostream* out) { *out << c.name; }

class HttpsFetchTest : public FetchTest, public ::testing::WithParamInterface<CertificateCase> {};

// A server whose certificate the system's store verifies is read over TLS; any other ends both
// fetches as a failure of the layer, the same as a server that cannot be reached, and nothing is
// asked for again in plain text, where the address and its developer ID would travel in the clear.
TEST_P(HttpsFetchTest, OnlyAVerifiedServerIsReadAndNothingFallsBackToPlainText)
{
    const CertificateCase& c = GetParam();
    TestHttpServer server([](Exchange& e) { e.Send(Response(200, "over tls\n")); });
    TestHttpServer plain([](Exchange& e) { e.Send(Response(200, "in the clear\n")); });
    const test::TlsRelay relay(server.port(), c.certificate, plain.port());
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    const std::string object = "/rws/3.0/rest?&developerId=0123456789abcdef0123456789abcdef";

    AnsiString text = "left from before";
    EXPECT_EQ(FetchApiReply(relay.Url(object), owner_, text, Options()), c.accepted ? 0 : -1);
    EXPECT_EQ(text, c.accepted ? "over tls\n" : "");
    text = "left from before";
    EXPECT_EQ(FetchPage(relay.Url("/item/1#bidlist"), text), c.accepted ? 0 : -1);
    EXPECT_EQ(text, c.accepted ? "over tls\n" : "");

    if (c.accepted) {
        ASSERT_EQ(server.Requests().size(), 2u);
        EXPECT_TRUE(server.Requests()[0].starts_with("GET " + object + " HTTP/1.1\r\n")) << server.Requests()[0];
        EXPECT_TRUE(server.Requests()[1].starts_with("GET /item/1 HTTP/1.1\r\n")) << server.Requests()[1];
    } else {
        EXPECT_TRUE(server.Requests().empty());
    }
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_TRUE(owner_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpsFetchTest,
                         ::testing::Values(CertificateCase{"Verified", test::ServerCertificate::Trusted, true},
                                           CertificateCase{"AuthorityNotTrusted",
                                                           test::ServerCertificate::UntrustedAuthority, false},
                                           CertificateCase{"SelfSigned", test::ServerCertificate::SelfSigned, false},
                                           CertificateCase{"OtherName", test::ServerCertificate::WrongName, false},
                                           CertificateCase{"Expired", test::ServerCertificate::Expired, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SchemeHopCase {
    const char* name;
    bool startSecure;
    std::string object;
    int result;
    std::string text;
    std::vector<std::string> secureLines;  // what the server behind TLS saw, in order
    std::vector<std::string> plainLines;   // what the plain one saw
};

void PrintTo(const SchemeHopCase& c, std::ostream* out) { *out << c.name; }

class HttpsRedirectTest : public FetchTest, public ::testing::WithParamInterface<SchemeHopCase> {};

// Redirects may lead from http to https, and within https, but a way that has reached https never
// goes back to http: that hop fails before anything of its request is sent.
TEST_P(HttpsRedirectTest, AWayThatReachedHttpsNeverLeavesIt)
{
    const SchemeHopCase& c = GetParam();
    std::string secureBase, plainBase;  // set before any request arrives
    const RedirectServer secure([&](std::string_view target) {
        if (target == "/next") return Redirect(302, "/page");
        if (target == "/to-http") return Redirect(302, plainBase + "/page");
        return Response(200, "secure page\n");
    });
    const RedirectServer plain([&](std::string_view target) {
        if (target == "/to-https") return Redirect(301, secureBase + "/page");
        if (target == "/to-https-and-back") return Redirect(307, secureBase + "/to-http");
        return Response(200, "plain page\n");
    });
    plainBase = plain.Url("");
    const test::TlsRelay relay(secure.port(), test::ServerCertificate::Trusted);
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    secureBase = relay.Url("");

    for (const bool api : {true, false}) {
        SCOPED_TRACE(api ? "FetchApiReply" : "FetchPage");
        const std::size_t secureBefore = secure.RequestLines().size(), plainBefore = plain.RequestLines().size();
        const std::string url = (c.startSecure ? secureBase : plainBase) + c.object;
        AnsiString text = "left from before";
        EXPECT_EQ(api ? FetchApiReply(url, owner_, text, Options()) : FetchPage(url, text), c.result);
        EXPECT_EQ(text, c.text);
        const std::vector<std::string> secureLines = secure.RequestLines(), plainLines = plain.RequestLines();
        EXPECT_EQ(std::vector(secureLines.begin() + secureBefore, secureLines.end()), c.secureLines);
        EXPECT_EQ(std::vector(plainLines.begin() + plainBefore, plainLines.end()), c.plainLines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hops, HttpsRedirectTest,
    ::testing::Values(SchemeHopCase{"WithinHttps", true, "/next", 0, "secure page\n", {"GET /next", "GET /page"}, {}},
                      SchemeHopCase{
                          "FromHttpToHttps", false, "/to-https", 0, "secure page\n", {"GET /page"}, {"GET /to-https"}},
                      SchemeHopCase{"FromHttpsToHttpFails", true, "/to-http", -1, "", {"GET /to-http"}, {}},
                      SchemeHopCase{"BackToHttpAfterHttpsFails",
                                    false,
                                    "/to-https-and-back",
                                    -1,
                                    "",
                                    {"GET /to-http"},
                                    {"GET /to-https-and-back"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- every wait ends ----

// The layer's limits, short enough for a test.
http::Limits ShortLimits()
{
    http::Limits limits;
    limits.connect = 300ms;
    limits.headers = 300ms;
    limits.transfer = 600ms;
    return limits;
}

// What a stalling server gets to see: whether the client gave up before the server's own patience
// (far beyond the limits under test) ran out.
constexpr auto kServerPatience = 5s;

// Sends piece every few milliseconds until the client closes; then true. After kServerPatience the
// server gives in and ends the reply with tail; then false.
bool Trickle(Exchange& e, std::string_view piece, std::string_view tail)
{
    const auto until = std::chrono::steady_clock::now() + kServerPatience;
    while (std::chrono::steady_clock::now() < until) {
        if (!e.Send(piece) || e.WaitForClientClose(20ms)) return true;
    }
    e.Send(tail);
    return false;
}

// The outcomes of Trickle, gathered from the server's thread.
class GiveUps {
public:
    void Add(bool clientGaveUp)
    {
        std::lock_guard lock(mutex_);
        ++outcomes_;
        gaveUp_ += clientGaveUp;
        changed_.notify_all();
    }
    // How many of the first `outcomes` exchanges the client gave up, once the server has seen them end.
    int Of(int outcomes)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kServerPatience + 5s, [&] { return outcomes_ >= outcomes; });
        return gaveUp_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int outcomes_ = 0;
    int gaveUp_ = 0;
};

struct StallCase {
    const char* name;
    std::function<bool(Exchange&)> script;  // true when the client gave up first
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class StallTest : public FetchTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, BothFetchesGiveUpWithinTheLayersLimits)
{
    GiveUps giveUps;
    TestHttpServer server([&](Exchange& e) { giveUps.Add(GetParam().script(e)); });
    FetchOptions options = Options();
    options.limits = ShortLimits();
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, options), -1);
    EXPECT_EQ(FetchPage(server.Url("/page"), text, {}, ShortLimits()), -1);
#ifdef _WIN32  // Wine's WinINet lets go of a cancelled call's connection only when its own read ends
    EXPECT_LE(server.Requests().size(), 2u) << "a failure is not retried";
#else
    EXPECT_EQ(giveUps.Of(2), 2);
    EXPECT_EQ(server.Requests().size(), 2u) << "a failure is not retried";
#endif
    EXPECT_TRUE(owner_.messages.empty());
}

const std::string kLateReply = Response(200, "late\n");

INSTANTIATE_TEST_SUITE_P(
    Servers, StallTest,
    ::testing::Values(StallCase{"Silence", [](Exchange& e) { return Trickle(e, "", kLateReply); }},
                      StallCase{"StatusLineByteByByte", [](Exchange& e) { return Trickle(e, "H", "\r\n\r\n"); }},
                      StallCase{"HeadersLineByLine",
                                [](Exchange& e) {
                                    e.Send("HTTP/1.1 200 OK\r\n");
                                    return Trickle(e, "X-Slow: 1\r\n", "Content-Length: 0\r\n\r\n");
                                }},
                      StallCase{"InterimRepliesWithoutEnd",
                                [](Exchange& e) { return Trickle(e, "HTTP/1.1 100 Continue\r\n\r\n", kLateReply); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A listening socket whose backlog is full: a connection to it is never accepted, nor refused.
class FullBacklog {
public:
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.LocalPort()) + "/rws"; }

private:
    test::Socket listener_ = test::Socket::Listen(0, 0);
    // With a backlog of 0 the queue holds one connection: this one, which nobody accepts.
    test::Socket filler_ = test::Socket::Connect(listener_.LocalPort());
};

TEST_F(FetchTest, ConnectionNeverAcceptedEndsAtTheConnectLimit)
{
    const FullBacklog backlog;
    FetchOptions options = Options();
    options.limits = ShortLimits();
    options.limits.transfer = 1h;  // the connect limit alone
    http::Limits pageLimits = options.limits;
    const auto started = std::chrono::steady_clock::now();
    AnsiString text;
    EXPECT_EQ(FetchApiReply(backlog.Url(), owner_, text, options), -1);
    EXPECT_EQ(FetchPage(backlog.Url(), text, {}, pageLimits), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kServerPatience) << "far past the connect limit";
    EXPECT_TRUE(owner_.messages.empty());
}

// The deadline ends the read that waits for the rest of a line, and the attempt counts as timed
// out with what it had: a body trickled too slowly for any speed rule never holds an attempt.
TEST_F(DeadlineTest, DeadlineEndsTheReadInProgress)
{
    GiveUps giveUps;
    TestHttpServer server([&](Exchange& e) {
        e.Send(ResponseHead(200, std::nullopt) + "first\npart");
        e.WaitForClientClose(kSettle);  // the client reads the line and waits for the rest of the next
        gate_->Fire(e.index());
        giveUps.Add(Trickle(e, "x", "\n"));
    });
    AnsiString text;
    EXPECT_EQ(FetchApiReply(server.Url("/rws"), owner_, text, Options()), -2);
    EXPECT_EQ(giveUps.Of(5), 5);
    EXPECT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(owner_.messages.size(), 1u);
    EXPECT_TRUE(text.starts_with("first\n")) << text.substr(0, 80);
    EXPECT_LT(text.size(), 100u) << "the read went on after the deadline";
}

TEST(FetchPageTest, TransferLimitEndsATrickleAndSparesAPageThatEndsInTime)
{
    GiveUps giveUps;
    TestHttpServer server([&](Exchange& e) {
        e.Send(ResponseHead(200, std::nullopt));
        if (e.request().starts_with("GET /trickle ")) {
            giveUps.Add(Trickle(e, "x", "\n"));
            return;
        }
        for (int line = 0; line < 10; ++line) {  // 200 ms in all
            e.Send("line\n");
            e.WaitForClientClose(20ms);
        }
    });
    http::Limits limits = ShortLimits();
    limits.transfer = 2s;
    AnsiString text;
    EXPECT_EQ(FetchPage(server.Url("/slow"), text, {}, limits), 0);
    EXPECT_EQ(text.size(), 50u);
    EXPECT_EQ(FetchPage(server.Url("/trickle"), text, {}, limits), -1);
    EXPECT_EQ(giveUps.Of(1), 1);
}

TEST(FetchPageTest, StopEndsTheFetchMidBody)
{
    std::stop_source stop;
    TestHttpServer server([&](Exchange& e) {
        e.Send(ResponseHead(200, std::nullopt));
        for (int line = 0; e.Send("line\n") && !e.WaitForClientClose(1ms); ++line) {
            if (line == 3) stop.request_stop();
        }
    });
    AnsiString text;
    EXPECT_EQ(FetchPage(server.Url("/item"), text, stop.get_token()), -1);
    // The lines read before the stop are kept; how many got read by then is not fixed.
    EXPECT_EQ(text.size() % 5, 0u) << text;
    for (std::size_t at = 0; at < text.size(); at += 5) EXPECT_EQ(text.substr(at, 5), "line\n") << text;

    EXPECT_EQ(FetchPage(server.Url("/item"), text, stop.get_token()), -1);
    EXPECT_EQ(text, "");
}

// The layer's limits hold over a whole chain of redirects: each hop comes in time of its own, yet a
// chain longer than the transfer limit fails, and a stop ends it between hops.
TEST(FetchPageTest, TransferLimitAndStopCoverTheWholeRedirectChain)
{
    const auto hopsOf = [](std::stop_source* stop) {
        return [stop](Exchange& e) {
            if (stop != nullptr && e.index() == 2) stop->request_stop();
            e.WaitForClientClose(150ms);  // well within the headers limit
            const int hop = std::stoi(RequestLine(e.request()).substr(std::string_view("GET /hop/").size()));
            e.Send(hop == 8 ? Response(200, "arrived\n") : Redirect(302, "/hop/" + std::to_string(hop + 1)));
        };
    };
    TestHttpServer server(hopsOf(nullptr));
    http::Limits limits = ShortLimits();
    AnsiString text;
    for (const auto transfer : {5000ms, 1000ms}) {  // the chain takes 9 * 150 ms
        SCOPED_TRACE(transfer.count());
        limits.transfer = transfer;
        EXPECT_EQ(FetchPage(server.Url("/hop/0"), text, {}, limits), transfer > 1350ms ? 0 : -1);
        EXPECT_EQ(text, transfer > 1350ms ? "arrived\n" : "");
    }

    std::stop_source stop;
    TestHttpServer stopping(hopsOf(&stop));
    EXPECT_EQ(FetchPage(stopping.Url("/hop/0"), text, stop.get_token()), -1);
    EXPECT_EQ(stopping.Requests().size(), 3u) << "no hop after the stop";
}
}  // namespace
