// The item that the status window watches: filled by the item commands just before a window opens,
// read by the window and by the scrapers; never emptied.
#pragma once

#include "platform/codepage/codepage.h"

struct MonitoredItemFields {
    AnsiString itemUrl;
    AnsiString itemName;
    AnsiString taxFlag;
    AnsiString postageFlag;
    AnsiString creditCardFlag;
    AnsiString startTime;
    AnsiString endTime;
    AnsiString shopName;
    AnsiString blowPrice;  // empty unless the item has a buy-it-now price
    AnsiString itemCode;
};

extern MonitoredItemFields MonitoredItem;
