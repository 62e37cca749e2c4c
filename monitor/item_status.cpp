#include "monitor/item_status.h"

ItemStatusFields ItemStatus;
AlertFlags AlertState;
AnsiString watchNickname;
