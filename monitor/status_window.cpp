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
    int result = 0;
    {
        CRealtimeStatus window;
        result = window.RunModal();
    }
    monitorRunning = 0;
    return result;
}

void EndStatusMonitor()
{
    WaitForEarlierPolling();
    tone::EndTones();
}
