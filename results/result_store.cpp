/*
 * Defines the single shared copy of the result tables and reply counters.
 */
#include "results/result_store.h"

SearchResultTables SearchResults;
CodeResultTables CodeResults;

AnsiString replyStatus;
AnsiString totalCountText;
AnsiString pageText;
AnsiString pageCountText;
int currentPage = 0;
int pageCount = 0;
int hitCount = 0;
