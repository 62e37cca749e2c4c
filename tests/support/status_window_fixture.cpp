/*
 * Builds EUC-JP item pages from a set of facts, serves them over HTTP and steps a polling thread
 * on a manual clock. The page functions assemble UTF-8 HTML and convert it as the last step.
 * ItemSite chooses a page per request on the server's thread, while the test changes facts and
 * switches under the same mutex. PollStepper reads the thread's progress from the pauses its clock
 * has recorded, and its waits run through ServeUntil, which keeps processing events on the calling
 * thread.
 */
#include "tests/support/status_window_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "monitor/poll_item_status.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/testing/dialog_driver.h"

namespace test {

std::string EucJp(const std::string& utf8)
{
#ifdef _WIN32
    // The system's EUC-JP, code page 20932.
    const std::u16string text = codepage::Utf8ToUtf16(utf8);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    BOOL lossy = FALSE;
    // The first call only measures. The length is passed explicitly, so neither the count nor the
    // result includes a terminating NUL.
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(20932, 0, wide, length, nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(20932, 0, wide, length, out.data(), static_cast<int>(out.size()), nullptr, &lossy);
    EXPECT_FALSE(lossy) << "not EUC-JP: " << utf8;
#else
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    // Twice the input plus 16 is enough: a 3-byte UTF-8 kana becomes 2 bytes, and a 2-byte
    // character at most 3.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << "not EUC-JP: " << utf8;
    // outLeft is what iconv left unused, so the difference is the converted length.
    out.resize(out.size() - outLeft);
#endif
    return out;
}

namespace {

std::string Page(const std::string& body)
{
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"></head><body>\n" +
           body + "</body></html>\n";
}

}  // namespace

std::string PrimaryItemPage(const ItemFacts& f)
{
    std::string body = "<table>\n";
    body += "<tr valign=\"top\"><th>現在価格</th><td>:</td><td><span>" + f.currentPrice + "</span>（税込）</td></tr>\n";
    body += "<tr valign=\"top\"><th>残り時間</th><td>:</td><td><b>" + f.timeLeft + "</b></td></tr>\n";
    body += "<tr valign=\"top\"><th>出品個数</th><td>:</td><td>" + f.quantity + "</td></tr>\n";
    body += "<tr valign=\"top\"><th>入札件数</th><td>:</td><td>" + f.bidCount +
            "(<a href=\"bid#bidlist\">履歴</a>)</td></tr>\n";
    body += "<tr valign=\"top\"><th>開始価格</th><td>:</td><td>" + f.startPrice + "</td></tr>\n</table>\n<table>\n";
    for (const std::string& name : f.candidates) {
        body += "<tr valign=\"top\"><td><img src=\"/img/kouho.gif\"></td><td>" + name + "</td><td>1,200円</td></tr>\n";
    }
    body += "<tr valign=\"bottom\"><td>end</td></tr>\n</table>\n";
    return EucJp(Page(body));
}

// Candidates don't appear in this layout; they show up only in BidListPage. The quantity cell
// repeats its number, as in "1(最大 1)".
std::string AlternateItemPage(const ItemFacts& f)
{
    std::string body = "<table>\n";
    body += "<tr><th>現在価格</th><td><span class=\"caption\">ただいまの価格</span>" + f.currentPrice + "</td></tr>\n";
    body += "</table>\n<table>\n";
    body += "<tr><th>残り時間 ：</th><td>" + f.timeLeft + "</td></tr>\n";
    body += "<tr><th>開始価格 ：</th><td>" + f.startPrice + "</td></tr>\n";
    body += "<tr><th>入札件数 ：</th><td>" + f.bidCount + "(<a href=\"bid#bidlist\">履歴</a>)</td></tr>\n";
    body += "<tr><th>出品個数 ：</th><td>" + f.quantity + "(最大 " + f.quantity + ")</td></tr>\n</table>\n";
    return EucJp(Page(body));
}

std::string BidListPage(const ItemFacts& f)
{
    std::string body = "<table>\n";
    for (const std::string& name : f.candidates) {
        body += "<tr><td><img src=\"/img/kouho.gif\"></td><td><a href=\"/u\">" + name + "</a></td></tr>\n";
    }
    body += "</table>\n";
    return EucJp(Page(body));
}

// server_ is the last member, so its thread starts after the state Serve() reads exists and is
// joined before that state is destroyed.
ItemSite::ItemSite() : server_([this](TestHttpServer::Exchange& e) { Serve(e); }) {}

void ItemSite::Set(const ItemFacts& facts, bool alternate)
{
    std::lock_guard lock(mutex_);
    facts_ = facts;
    alternate_ = alternate;
}

void ItemSite::Hold(bool hold)
{
    std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}

void ItemSite::Fail(bool fail)
{
    std::lock_guard lock(mutex_);
    fail_ = fail;
}

std::vector<std::string> ItemSite::Targets() const
{
    std::vector<std::string> targets;
    for (const std::string& head : server_.Requests()) {
        // For "GET /item/1/ HTTP/1.1", start is 4 and the next space is at 12, which gives the 8
        // characters "/item/1/".
        const std::size_t start = head.find(' ') + 1;
        targets.push_back(head.substr(start, head.find(' ', start) - start));
    }
    return targets;
}

void ItemSite::Serve(TestHttpServer::Exchange& exchange)
{
    std::unique_lock lock(mutex_);
    // The mutex is released during each 20 ms wait so that Hold(false) and Set() can get in. The
    // page is built after the hold ends, so a held request gets the facts set meanwhile.
    while (hold_) {
        lock.unlock();
        if (exchange.WaitForClientClose(std::chrono::milliseconds(20))) return;
        lock.lock();
    }
    if (fail_) {
        exchange.Send(Response(500, ""));
        return;
    }
    // The leading space ties the match to the start of the request target; a full URL in a header
    // has no space before its path.
    const bool bidList = exchange.request().find(" /item/1/bid") != std::string::npos;
    const std::string page = bidList      ? BidListPage(facts_)
                             : alternate_ ? AlternateItemPage(facts_)
                                          : PrimaryItemPage(facts_);
    // The page is already a copy, so sending it need not keep the test waiting for the mutex.
    lock.unlock();
    exchange.Send(Response(200, page));
}

PollStepper::PollStepper() = default;

int PollStepper::Polls() const
{
    const std::vector<int> pauses = clock_.Pauses();
    return static_cast<int>(std::count(pauses.begin(), pauses.end(), kPollIntervalMs));
}

void PollStepper::WaitForPolls(int polls)
{
    ServeUntil([&] {
        const std::vector<int> pauses = clock_.Pauses();
        // gapsPassed_ persists between calls, so each 50 ms pause is advanced once: with 3
        // recorded and 1 passed, the clock advances twice.
        const int gaps = static_cast<int>(std::count(pauses.begin(), pauses.end(), 50));
        for (; gapsPassed_ < gaps; ++gapsPassed_) clock_.Advance(50);
        return Polls() >= polls;
    });
}

void PollStepper::Next()
{
    // Counted before the clock moves, because the thread may finish its next poll as soon as the
    // pause ends.
    const int done = Polls();
    clock_.Advance(kPollIntervalMs);
    WaitForPolls(done + 1);
}

// Checks done() before the deadline on each pass. After 10 seconds it records a non-fatal failure
// and returns, so the caller continues with the condition unmet.
void ServeUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the polling thread did not get there";
            return;
        }
        ui::testing::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace test
