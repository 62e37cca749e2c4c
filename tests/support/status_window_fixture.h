// What the status window tests share: item pages of both layouts written as the site writes them (in
// EUC-JP), a page server on 127.0.0.1 whose pages the test changes between polls, and a way to step
// the polling thread through its polls on a test clock while serving the user-interface thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/realtime_status.h"
#include "platform/ui/testing/test_clock.h"
#include "tests/support/test_http_server.h"

namespace test {

std::string EucJp(const std::string& utf8);

// The facts one page shows, in UTF-8.
struct ItemFacts {
    std::string currentPrice = "1,200円";
    std::string timeLeft = "3日";
    std::string quantity = "1";
    std::string bidCount = "2";
    std::string startPrice = "1,000円";
    std::vector<std::string> candidates;  // nicknames with the winning-candidate mark
};

std::string PrimaryItemPage(const ItemFacts& facts);
std::string AlternateItemPage(const ItemFacts& facts);
std::string BidListPage(const ItemFacts& facts);

// Serves the item page at /item/1/ and the bid list page at /item/1/bid, both from the facts of the
// moment, in the layout of the moment. A held server keeps each connection open without a reply until
// the client gives up or the hold is lifted.
class ItemSite {
public:
    ItemSite();
    std::string ItemUrl() const { return server_.Url("/item/1/"); }
    void Set(const ItemFacts& facts, bool alternate = false);
    void Hold(bool hold);
    void Fail(bool fail);                      // answers 500 with an empty body
    std::vector<std::string> Targets() const;  // request targets, in order

private:
    void Serve(TestHttpServer::Exchange& exchange);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    ItemFacts facts_;
    bool alternate_ = false;
    bool hold_ = false;
    bool fail_ = false;
    TestHttpServer server_;
};

// Steps a window's polling thread: each pause of the poll interval waits for Next(); the gap of the
// double tone passes at once. Waits serve the user-interface thread, so hand-offs to the window run.
class PollStepper {
public:
    PollStepper();
    // Until the thread has asked for its n-th pause of the poll interval, that is, finished n polls.
    void WaitForPolls(int polls);
    // Ends the pause after the last poll and waits for the next poll to finish.
    void Next();
    int Polls() const;
    ui::testing::TestClock& clock() { return clock_; }

private:
    ui::testing::TestClock clock_{ui::testing::TestClock::Mode::Manual};
    int gapsPassed_ = 0;
};

// Serves the user-interface thread until done() is true; fails the test after a few seconds.
void ServeUntil(const std::function<bool()>& done);

}  // namespace test
