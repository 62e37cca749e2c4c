// Opening and closing a status window for the item commands.
#pragma once

#include <atomic>

#include "monitor/monitored_item.h"

// 1 exactly while a status window opened by RunStatusWindow is open; its polling thread runs while it is.
extern std::atomic<int> monitorRunning;

// Makes item the watched one. Waits first for the thread of a window closed earlier, which may still
// be finishing a poll that reads MonitoredItem.
void SetMonitoredItem(const MonitoredItemFields& item);

// monitorRunning := 1, a CRealtimeStatus run modally over the active window, monitorRunning := 0
// whatever the result. Returns the modal result.
int RunStatusWindow();

// On the program's way out, before its static objects go, with no status window open: waits for the
// thread of the last window, which ends at once since that window has closed, and ends any tone still
// sounding. No work of a polling thread runs after it.
void EndStatusMonitor();
