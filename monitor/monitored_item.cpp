#include "monitor/monitored_item.h"

MonitoredItemFields MonitoredItem;
