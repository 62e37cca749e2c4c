#include "monitor/poll_item_status.h"

#include <exception>
#include <system_error>
#include <thread>

#include "client/fetch.h"
#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/threads/threads.h"
#include "platform/ui/pause.h"
#include "res/resource.h"

namespace {

// The thread of the open window, or of the last one to close; joined before the next one starts and
// on the program's way out (EndStatusMonitor), while everything it uses still exists; the destructor
// only serves a program that never took that way.
struct PollingThread {
    std::thread thread;
    ~PollingThread() { Join(); }
    void Join()
    {
        if (thread.joinable()) thread.join();
    }
} pollingThread;

bool StillWatching(const ui::StopSignal& stop) { return monitorRunning == 1 && !stop.IsRaised(); }

// Fetches a page and converts it; the scrapers see it up to its first zero byte.
AnsiString FetchConverted(const AnsiString& url, const ui::StopSignal& stop)
{
    AnsiString received;
    FetchPage(url, received, stop.Token());
    return EucToSjis(received);
}

// Steps 3 to 7 of a poll: the item page, and in the alternate layout also its bid list page.
void ReadItemStatus(const ui::StopSignal& stop)
{
    const AnsiString page = FetchConverted(MonitoredItem.itemUrl, stop);
    if (!StillWatching(stop)) return;  // a fetch cut short by the closing window decides nothing
    ItemStatus.blowPrice.clear();
    ItemStatus.currentPrice.clear();
    ItemStatus.timeLeft.clear();
    ItemStatus.quantity.clear();
    ItemStatus.bidCount.clear();
    ItemStatus.startPrice.clear();
    if (ScrapeItemPage(UpToFirstZero(page)) != kAlternateLayoutSign) return;
    ScrapeItemPageAlt(UpToFirstZero(page));
    const AnsiString bidList = FetchConverted(MonitoredItem.itemUrl + "bid#bidlist", stop);
    if (!StillWatching(stop)) return;
    ScanBidListPage(UpToFirstZero(bidList));
}

}  // namespace

void PollItemStatus(CRealtimeStatus& window, const ui::HandOff& handOff, const ui::StopSignal& stop)
{
    ItemStatus.candidateText.clear();
    while (StillWatching(stop)) {
        ReadItemStatus(stop);
        // The test of monitorRunning, the nickname and the display run together on the user-interface
        // thread, so the window cannot close between them.
        const std::optional<Alert> alert = handOff.Ask(stop, [&window] {
            if (monitorRunning != 1) return Alert::None;
            watchNickname = window.GetControlText(res::status_dialog::kNickname);
            return window.UpdateStatusWindow();
        });
        if (alert) SoundAlert(*alert, stop);
        ui::Pause(kPollIntervalMs, stop);
    }
    ItemStatus.candidateText.clear();
}

void StartPolling(CRealtimeStatus& window, const ui::StopSignal& stop)
{
    pollingThread.Join();
    try {
        // The hand-off is taken here: by the time the thread runs, the window may have closed.
        pollingThread.thread = threads::Start([&window, handOff = window.GetHandOff(), stop] {
            // A poll that raises ends the polling; the exception goes on to the window, which reports
            // it as it reports its own handlers', and shows the last values until it closes.
            try {
                PollItemStatus(window, handOff, stop);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                handOff.Run(stop, [&failure] { std::rethrow_exception(failure); });
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window shows the item's fixed facts and no updates until it closes.
    }
}

void WaitForEarlierPolling() { pollingThread.Join(); }
