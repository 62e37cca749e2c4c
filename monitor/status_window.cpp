#include "monitor/status_window.h"

#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "platform/tone/tone.h"

std::atomic<int> monitorRunning{0};

void SetMonitoredItem(const MonitoredItemFields& item)
{
    WaitForEarlierPolling();
    MonitoredItem = item;
}

int RunStatusWindow()
{
    monitorRunning = 1;
    // Cleared once the window is gone, however the run ended.
    struct Cleared {
        ~Cleared() { monitorRunning = 0; }
    } cleared;
    CRealtimeStatus window;
    return window.RunModal();
}

void EndStatusMonitor()
{
    WaitForEarlierPolling();
    tone::EndTones();
}
