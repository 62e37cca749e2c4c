// The process-wide flags of the search, sort and paging commands; the item commands read them too.
#pragma once

extern bool commandBusy;  // a search, sort or paging command is running
extern int sortMode;      // sort code (1 to 7) of the last search or sort command; paging reuses it
extern int resultsReady;  // 1 while the listed rows come from a completed search whose reply file is gone
